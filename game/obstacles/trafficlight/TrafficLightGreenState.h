#pragma once

#include "game/obstacles/trafficlight/TrafficLightBaseState.h"

namespace game {

/// Traffic flows: the lamp shows green, the stop volume is off and the spawners send cars.
class TrafficLightGreenState final : public TrafficLightBaseState {
public:
    void EnterState(TrafficLightStateManager& light) override;
    void OnButtonPress(TrafficLightStateManager& light) override;

private:
    // Shader property ids, computed once on first use.
    static int BaseColorId();
    static int EmissionColorId();
};

} // namespace game
