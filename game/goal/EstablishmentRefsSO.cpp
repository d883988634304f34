/*
 * Binds the establishment list to its content field name and registers the catalogue type.
 */
#include "game/goal/EstablishmentRefsSO.h"

namespace game {

void EstablishmentRefsSO::Reflect(engine::TypeBuilder<EstablishmentRefsSO>& t) {
    t.Field("establishmentSOList", &EstablishmentRefsSO::establishmentSOList);
}

CLEARWAY_REGISTER(EstablishmentRefsSO);

} // namespace game
