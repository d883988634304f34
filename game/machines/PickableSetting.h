#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/machines/PickableSettingsSO.h"

namespace game {

/// Marks an object a machine can pick and names its settings. The crane looks for it from the
/// collider its ray hit up through the ancestors.
class PickableSetting : public engine::Component {
public:
    engine::Ref<PickableSettingsSO> _pickableSettingsSo;

    PickableSettingsSO* PickableSettingsSo() const { return _pickableSettingsSo.Get(); }

    static void Reflect(engine::TypeBuilder<PickableSetting>& t);
};

} // namespace game
