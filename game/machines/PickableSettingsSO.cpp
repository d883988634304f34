/*
 * Exposes the hanging height to content, limited to 100 units either way, and registers the asset
 * type.
 */
#include "game/machines/PickableSettingsSO.h"

namespace game {

void PickableSettingsSO::Reflect(engine::TypeBuilder<PickableSettingsSO>& t) {
    t.Field("_heightOffset", &PickableSettingsSO::_heightOffset).Range(-100, 100);
}

CLEARWAY_REGISTER(PickableSettingsSO);

} // namespace game
