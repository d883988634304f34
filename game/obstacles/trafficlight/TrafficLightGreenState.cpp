/*
 * Shows green and switches the stop volume off on entry, then waits for a button press, which
 * hands over to red.
 */
#include "game/obstacles/trafficlight/TrafficLightGreenState.h"

#include "engine/render/Material.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"

namespace game {

int TrafficLightGreenState::BaseColorId() {
    // The static is set on the first call, so later entries reuse the id without another lookup by
    // name.
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}

int TrafficLightGreenState::EmissionColorId() {
    static const int id = engine::Material::PropertyToId("_EmissionColor");
    return id;
}

void TrafficLightGreenState::EnterState(TrafficLightStateManager& light) {
    light.SetLampColors(BaseColorId(), glm::vec4(0, 1, 0, 1), EmissionColorId(), light.GreenStateEmission());
    light.SetStopVolumeEnabled(false);
}

void TrafficLightGreenState::OnButtonPress(TrafficLightStateManager& light) {
    light.SwitchState(light.RedState);
}

} // namespace game
