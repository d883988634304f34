#pragma once

namespace game {

class DroneStateManager;

/// A state of the drone: what entering it does and what a push-button press does in it. The drone
/// does nothing per tick.
class DroneBaseState {
public:
    virtual ~DroneBaseState() = default;
    virtual void EnterState(DroneStateManager& drone) = 0;
    virtual void OnButtonPress(DroneStateManager& drone) = 0;
};

} // namespace game
