/*
 * Exposes the settings reference to content as a required field and registers the component.
 */
#include "game/machines/PickableSetting.h"

namespace game {

void PickableSetting::Reflect(engine::TypeBuilder<PickableSetting>& t) {
    t.Field("_pickableSettingsSo", &PickableSetting::_pickableSettingsSo).Required();
}

CLEARWAY_REGISTER(PickableSetting);

} // namespace game
