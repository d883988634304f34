/*
 * Registers the vehicle class asset and exposes its sprite as an authored field.
 */
#include "game/player/VehicleClassSO.h"

namespace game {

void VehicleClassSO::Reflect(engine::TypeBuilder<VehicleClassSO>& t) {
    t.Field("vehicleClassSprite", &VehicleClassSO::vehicleClassSprite);
}

CLEARWAY_REGISTER(VehicleClassSO);

} // namespace game
