/*
 * Forwards presses from both button kinds to the current state, which decides the reaction: up and
 * down switch to each other, busy ignores the press. The start trigger saves LastState before
 * locking the ramp, and the end trigger switches back to it.
 */
#include "game/obstacles/ramp/RampStateManager.h"

#include "engine/animation/Animator.h"
#include "game/controls/ControlEvents.h"
#include "game/obstacles/ramp/RampDirectionalArrowGroup.h"

namespace game {

void RampStateManager::OnFirstFrame() {
    // The busy state is no initial choice; the ramp gets there through the start trigger.
    EnterInitialState(_initialState, {&UpState, &DownState});
    _pushButtons = ControlEvents::PushButtons(*this, &RampStateManager::UIPushButton_OnPushButtonPressed,
                                              &RampStateManager::UIPushButtonOld_OnPushButtonClicked);
}

void RampStateManager::UIPushButton_OnPushButtonPressed(UIPushButton*, const engine::EventArgs&) {
    // A press that comes while there is no current state is dropped.
    if (RampBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void RampStateManager::UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*, const engine::EventArgs&) {
    if (RampBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void RampStateManager::OnDestroy() {
    _pushButtons.Reset();
}

void RampStateManager::Reflect(engine::TypeBuilder<RampStateManager>& t) {
    t.Field("_initialState", &RampStateManager::_initialState);
    t.Field("_animator", &RampStateManager::_animator).Required();
    t.Field("_rampDirectionalArrowGroup", &RampStateManager::_rampDirectionalArrowGroup).Required();
}

CLEARWAY_REGISTER(RampStateManager);

} // namespace game
