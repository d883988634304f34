#pragma once

#include "game/obstacles/trafficlight/TrafficLightBaseState.h"

namespace game {

/// Traffic held: the lamp shows red, the stop volume is on, so cars stop at it, and no new cars
/// come.
class TrafficLightRedState final : public TrafficLightBaseState {
public:
    void EnterState(TrafficLightStateManager& light) override;
    void OnButtonPress(TrafficLightStateManager& light) override;

private:
    // Shader property ids, computed once on first use.
    static int BaseColorId();
    static int EmissionColorId();
};

} // namespace game
