#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"

namespace game {

/// How a machine hangs an object under its carry point; several objects may share one.
class PickableSettingsSO : public engine::DataAsset {
public:
    /// Local height of the object under the carry point (negative: below it).
    float _heightOffset = 0.0f;

    float HeightOffset() const { return _heightOffset; }

    static void Reflect(engine::TypeBuilder<PickableSettingsSO>& t);
};

} // namespace game
