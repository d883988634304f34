#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "game/player/VehicleClassSO.h"
#include "game/player/VehicleSO.h"

#include <vector>

namespace game {

/// A vehicle class and its vehicles, in the order the menu shows their cards.
struct VehicleRecordStruct {
    engine::Ref<VehicleClassSO> vehicleClassSO;
    std::vector<engine::Ref<VehicleSO>> vehicleSOList;

    static void Reflect(engine::TypeBuilder<VehicleRecordStruct>& t);
};

} // namespace game
