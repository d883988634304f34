#pragma once

#include "foundation/singleton/Singleton.h"
#include "game/player/VehicleRecordStruct.h"

#include <vector>

namespace game {

/// The scene's vehicle catalogue: the class the level is played with, the vehicle that is always
/// owned, and the vehicles of every class.
class VehicleManager : public tools::Singleton<VehicleManager> {
public:
    engine::Ref<VehicleClassSO> _vehicleClassToUse;
    engine::Ref<VehicleSO> _defaultVehicleSO;
    std::vector<VehicleRecordStruct> _vehicleRecordStructList;

    /// The vehicles of the class in use (the first record of that class), or null when the
    /// catalogue has none. The record's own list: read it, do not keep it across scene loads.
    const std::vector<engine::Ref<VehicleSO>>* GetVehicleSOList() const;
    VehicleClassSO* GetCurrentVehicleClassSO() const { return _vehicleClassToUse.Get(); }
    VehicleSO* GetDefaultVehicleSO() const { return _defaultVehicleSO.Get(); }

    static void Reflect(engine::TypeBuilder<VehicleManager>& t);
};

} // namespace game
