#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Pulses a text by scaling it up and down.
class HintText : public engine::Component {
public:
    float _targetScaleFactor = 1.2f;
    float _scaleDuration = 0.5f;
    void OnCreate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<HintText>& t);
};

} // namespace game
