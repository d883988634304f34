/*
 * Entering red paints the lamp through the manager and switches the stop volume on; a button press
 * hands control to the green state. The state stores nothing itself, so all it changes lives in
 * the manager passed in.
 */
#include "game/obstacles/trafficlight/TrafficLightRedState.h"

#include "engine/render/Material.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"

namespace game {

int TrafficLightRedState::BaseColorId() {
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}

int TrafficLightRedState::EmissionColorId() {
    static const int id = engine::Material::PropertyToId("_EmissionColor");
    return id;
}

void TrafficLightRedState::EnterState(TrafficLightStateManager& light) {
    // The base colour is fixed at pure red, while the emission comes from the manager's editable
    // field.
    light.SetLampColors(BaseColorId(), glm::vec4(1, 0, 0, 1), EmissionColorId(), light.RedStateEmission());
    light.SetStopVolumeEnabled(true);
}

void TrafficLightRedState::OnButtonPress(TrafficLightStateManager& light) {
    light.SwitchState(light.GreenState);
}

} // namespace game
