/*
 * Looks up the path of a vehicle's picture and declares the authored fields with their ranges. The
 * prefab is the one field marked required, so a vehicle may lack a picture and SpritePath allows
 * for that.
 */
#include "game/player/VehicleSO.h"

namespace game {

std::string VehicleSO::SpritePath() const {
    const engine::Texture* sprite = vehicleSprite.Get();
    return sprite ? sprite->AssetPath() : std::string();
}

void VehicleSO::Reflect(engine::TypeBuilder<VehicleSO>& t) {
    t.Field("vehicleName", &VehicleSO::vehicleName);
    t.Field("vehicleSprite", &VehicleSO::vehicleSprite);
    t.Field("vehiclePrefab", &VehicleSO::vehiclePrefab).Required();
    t.Field("topSpeed", &VehicleSO::topSpeed).Range(0, 1000);
    t.Field("acceleration", &VehicleSO::acceleration).Range(1, 10);
    t.Field("vehiclePrice", &VehicleSO::vehiclePrice).Range(0, 1000000000);
}

CLEARWAY_REGISTER(VehicleSO);

} // namespace game
