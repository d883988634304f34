/*
 * Registers the record and its two authored fields; the class is marked required, the vehicle list
 * is not.
 */
#include "game/player/VehicleRecordStruct.h"

namespace game {

void VehicleRecordStruct::Reflect(engine::TypeBuilder<VehicleRecordStruct>& t) {
    t.Field("vehicleClassSO", &VehicleRecordStruct::vehicleClassSO).Required();
    t.Field("vehicleSOList", &VehicleRecordStruct::vehicleSOList);
}

CLEARWAY_REGISTER(VehicleRecordStruct);

} // namespace game
