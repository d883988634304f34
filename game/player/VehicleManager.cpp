#include "game/player/VehicleManager.h"

namespace game {

const std::vector<engine::Ref<VehicleSO>>* VehicleManager::GetVehicleSOList() const {
    const VehicleClassSO* inUse = _vehicleClassToUse.Get();
    if (!inUse) {
        return nullptr;
    }
    for (const VehicleRecordStruct& record : _vehicleRecordStructList) {
        if (record.vehicleClassSO.Get() == inUse) {
            return &record.vehicleSOList;
        }
    }
    return nullptr;
}

void VehicleManager::Reflect(engine::TypeBuilder<VehicleManager>& t) {
    t.Field("_dontDestroyOnLoad", &VehicleManager::_dontDestroyOnLoad);
    t.Field("_vehicleClassToUse", &VehicleManager::_vehicleClassToUse).Required();
    t.Field("_defaultVehicleSO", &VehicleManager::_defaultVehicleSO).Required();
    t.Field("_vehicleRecordStructList", &VehicleManager::_vehicleRecordStructList);
}

CLEARWAY_REGISTER(VehicleManager);

} // namespace game
