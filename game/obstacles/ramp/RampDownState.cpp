/*
 * Plays the lowering and turns the arrows over on entry; a button press raises the ramp again.
 * Entry also happens when the end trigger brings the ramp back here from its busy state.
 */
#include "game/obstacles/ramp/RampDownState.h"

#include "engine/animation/Animator.h"
#include "game/obstacles/ramp/RampDirectionalArrowGroup.h"
#include "game/obstacles/ramp/RampStateManager.h"

namespace game {

int RampDownState::RampDirection() {
    static const int id = engine::Animator::StringToHash("Direction");
    return id;
}

int RampDownState::ToggleRamp() {
    static const int id = engine::Animator::StringToHash("ToggleRamp");
    return id;
}

void RampDownState::EnterState(RampStateManager& ramp) {
    if (engine::Animator* animator = ramp.Animator()) {
        // Set before the trigger, so that the animator has the new direction when the toggle
        // fires.
        animator->SetFloat(RampDirection(), 0.0f);
        animator->SetTrigger(ToggleRamp());
    }
    if (RampDirectionalArrowGroup* arrows = ramp.RampDirectionalArrowGroup()) {
        arrows->FaceDownwards();
    }
}

void RampDownState::OnButtonPress(RampStateManager& ramp) {
    ramp.SwitchState(ramp.UpState);
}

} // namespace game
