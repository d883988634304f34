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

VehicleSO* VehicleManager::GetDefaultVehicleSO() const {
    const std::vector<engine::Ref<VehicleSO>>* vehicles = GetVehicleSOList();
    VehicleSO* authored = _defaultVehicleSO.Get();
    if (!vehicles) {
        return authored;
    }
    // The authored default only counts when it belongs to the class in use: a kit shared by
    // levels of different classes leaves it empty, and each class's first vehicle is its default.
    for (const engine::Ref<VehicleSO>& vehicle : *vehicles) {
        if (authored && vehicle.Get() == authored) {
            return authored;
        }
    }
    return vehicles->empty() ? nullptr : (*vehicles)[0].Get();
}

void VehicleManager::Reflect(engine::TypeBuilder<VehicleManager>& t) {
    t.Field("_dontDestroyOnLoad", &VehicleManager::_dontDestroyOnLoad);
    t.Field("_vehicleClassToUse", &VehicleManager::_vehicleClassToUse).Required();
    t.Field("_defaultVehicleSO", &VehicleManager::_defaultVehicleSO);
    t.Field("_vehicleRecordStructList", &VehicleManager::_vehicleRecordStructList);
}

CLEARWAY_REGISTER(VehicleManager);

} // namespace game
