/*
 * Owns the two light states and does the engine work they ask for. Entering a state calls back
 * into the manager to recolour the lamp and switch the stop volume, and a push button of either
 * kind is forwarded to the current state, which picks the next one. The button subscription lives
 * from the first frame until destruction.
 */
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/ControlEvents.h"

#include <fmt/core.h>

namespace game {

void TrafficLightStateManager::SetLampColors(int baseColorId, const glm::vec4& baseColor, int emissionId,
                                             const glm::vec4& emission) {
    engine::MeshRenderer* renderer = _trafficLightRenderer.Get();
    if (!renderer) {
        return;
    }
    // Starts from the overrides the slot already has, so that writing the block back changes just
    // the two colours.
    renderer->GetPropertyBlock(_block, _trafficLightIndex);
    _block.SetColor(baseColorId, baseColor);
    _block.SetColor(emissionId, emission);
    renderer->SetPropertyBlock(_block, _trafficLightIndex);
}

void TrafficLightStateManager::SetStopVolumeEnabled(bool enabled) {
    if (engine::Collider* trigger = _trafficLightTrigger.Get()) {
        trigger->SetEnabled(enabled);
    }
}

void TrafficLightStateManager::OnFirstFrame() {
    // The list follows the order of TrafficLightState, green then red. The state is entered before
    // the buttons are subscribed, so a press finds a current state to act on.
    EnterInitialState(_initialState, {&GreenState, &RedState});
    _pushButtons =
        ControlEvents::PushButtons(*this, &TrafficLightStateManager::UIPushButton_OnPushButtonPressed,
                                   &TrafficLightStateManager::UIPushButtonOld_OnPushButtonClicked);
}

void TrafficLightStateManager::UIPushButton_OnPushButtonPressed(UIPushButton*, const engine::EventArgs&) {
    // A press is ignored while no state is current.
    if (TrafficLightBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void TrafficLightStateManager::UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*,
                                                                   const engine::EventArgs&) {
    if (TrafficLightBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void TrafficLightStateManager::OnDestroy() {
    // The handlers are bound to this object, so they must not outlive it.
    _pushButtons.Reset();
}

bool TrafficLightStateManager::OnValidate(std::string& problem) const {
    const engine::MeshRenderer* renderer = _trafficLightRenderer.Get();
    // Slots count from zero: with 2 materials, indices 0 and 1 pass and 2 is refused. Without a
    // renderer this check passes.
    if (renderer && _trafficLightIndex >= renderer->MaterialCount()) {
        problem = fmt::format("_trafficLightIndex {} is past the {} material slot(s) of '{}'",
                              _trafficLightIndex, renderer->MaterialCount(), renderer->Name());
        return false;
    }
    return true;
}

void TrafficLightStateManager::Reflect(engine::TypeBuilder<TrafficLightStateManager>& t) {
    t.Field("_initialState", &TrafficLightStateManager::_initialState);
    t.Field("_trafficLightRenderer", &TrafficLightStateManager::_trafficLightRenderer).Required();
    t.Field("_trafficLightIndex", &TrafficLightStateManager::_trafficLightIndex).Range(0, 63);
    t.Field("_redStateEmission", &TrafficLightStateManager::_redStateEmission);
    t.Field("_greenStateEmission", &TrafficLightStateManager::_greenStateEmission);
    t.Field("_trafficLightTrigger", &TrafficLightStateManager::_trafficLightTrigger).Required();
}

CLEARWAY_REGISTER(TrafficLightStateManager);

} // namespace game
