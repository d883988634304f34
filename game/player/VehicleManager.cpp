#include "game/player/VehicleManager.h"

#include <fmt/core.h>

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

bool VehicleManager::OnValidate(std::string& problem) const {
    // A vehicle listed twice in a class gets two cards for one unlock key, and a class listed
    // twice hides its second record from the menu: both are editing slips, never intended.
    for (size_t r = 0; r < _vehicleRecordStructList.size(); ++r) {
        const VehicleRecordStruct& record = _vehicleRecordStructList[r];
        for (size_t earlier = 0; earlier < r; ++earlier) {
            if (record.vehicleClassSO &&
                _vehicleRecordStructList[earlier].vehicleClassSO.Get() == record.vehicleClassSO.Get()) {
                problem =
                    fmt::format("/_vehicleRecordStructList/{}/vehicleClassSO: class '{}' already has the "
                                "record at {}; put its vehicles in one record",
                                r, record.vehicleClassSO->AssetName(), earlier);
                return false;
            }
        }
        const auto& list = record.vehicleSOList;
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (list[i] && list[j].Get() == list[i].Get()) {
                    problem =
                        fmt::format("/_vehicleRecordStructList/{}/vehicleSOList/{}: vehicle '{}' is listed "
                                    "twice in this class (also at {}); remove one",
                                    r, i, list[i]->AssetName(), j);
                    return false;
                }
            }
        }
    }
    return true;
}

void VehicleManager::Reflect(engine::TypeBuilder<VehicleManager>& t) {
    t.Field("_dontDestroyOnLoad", &VehicleManager::_dontDestroyOnLoad);
    t.Field("_vehicleClassToUse", &VehicleManager::_vehicleClassToUse).Required();
    t.Field("_defaultVehicleSO", &VehicleManager::_defaultVehicleSO);
    t.Field("_vehicleRecordStructList", &VehicleManager::_vehicleRecordStructList);
}

CLEARWAY_REGISTER(VehicleManager);

} // namespace game
