#include "game/goal/EstablishmentSO.h"

namespace game {

void EstablishmentSO::Reflect(engine::TypeBuilder<EstablishmentSO>& t) {
    // Bounded like a coin's value: the fee is added to the 32-bit score.
    t.Field("fee", &EstablishmentSO::fee).Range(0, 1000000);
    t.Field("establishmentPrefab", &EstablishmentSO::establishmentPrefab);
}

CLEARWAY_REGISTER(EstablishmentSO);

} // namespace game
