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
    /// Optional: left empty, the first vehicle of the class in use is the default.
    engine::Ref<VehicleSO> _defaultVehicleSO;
    std::vector<VehicleRecordStruct> _vehicleRecordStructList;

    /// The vehicles of the class in use (the first record of that class), or null when the
    /// catalogue has none. The record's own list: read it, do not keep it across scene loads.
    const std::vector<engine::Ref<VehicleSO>>* GetVehicleSOList() const;
    VehicleClassSO* GetCurrentVehicleClassSO() const { return _vehicleClassToUse.Get(); }
    /// The vehicle that is always owned and picked when nothing is stored: `_defaultVehicleSO` when
    /// it is a vehicle of the class in use, otherwise the class's first vehicle (null without any).
    VehicleSO* GetDefaultVehicleSO() const;

    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<VehicleManager>& t);
};

} // namespace game
