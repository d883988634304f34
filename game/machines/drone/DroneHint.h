#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/ui/ObstacleHint.h"

namespace game {

class DroneRoadAlignmentIndicator;

/// The wait on the drone's deck: the wheel flies the drone while its deck is not lined up with the
/// road ahead; once it is, the push button lets the vehicle drive off. Put on the deck's enter
/// trigger, after the DroneEnterTrigger.
class DroneHint final : public ObstacleHint {
public:
    engine::Ref<DroneRoadAlignmentIndicator> _indicator;

    DashboardControl Control() const override;
    static void Reflect(engine::TypeBuilder<DroneHint>& t);
};

} // namespace game
