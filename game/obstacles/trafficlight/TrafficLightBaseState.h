#pragma once

namespace game {

class TrafficLightStateManager;

/// Base of the traffic light's states: entering, then the reaction to a push-button press.
class TrafficLightBaseState {
public:
    virtual ~TrafficLightBaseState() = default;
    virtual void EnterState(TrafficLightStateManager& light) = 0;
    virtual void OnButtonPress(TrafficLightStateManager& light) = 0;
};

} // namespace game
