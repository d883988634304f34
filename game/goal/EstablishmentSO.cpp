/*
 * Binds the fee and the prefab reference to their content field names and registers the type.
 */
#include "game/goal/EstablishmentSO.h"

namespace game {

void EstablishmentSO::Reflect(engine::TypeBuilder<EstablishmentSO>& t) {
    t.Field("fee", &EstablishmentSO::fee);
    t.Field("establishmentPrefab", &EstablishmentSO::establishmentPrefab);
}

CLEARWAY_REGISTER(EstablishmentSO);

} // namespace game
