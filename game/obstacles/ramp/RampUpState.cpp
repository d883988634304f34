/*
 * Plays the raising and turns the arrows upright on entry; a button press lowers the ramp. Both
 * moves fire the same animator trigger, and the direction value of 1 or 0 tells them apart.
 */
#include "game/obstacles/ramp/RampUpState.h"

#include "engine/animation/Animator.h"
#include "game/obstacles/ramp/RampDirectionalArrowGroup.h"
#include "game/obstacles/ramp/RampStateManager.h"

namespace game {

int RampUpState::RampDirection() {
    // The down state hashes the same name, so both states write one parameter.
    static const int id = engine::Animator::StringToHash("Direction");
    return id;
}

int RampUpState::ToggleRamp() {
    static const int id = engine::Animator::StringToHash("ToggleRamp");
    return id;
}

void RampUpState::EnterState(RampStateManager& ramp) {
    if (engine::Animator* animator = ramp.Animator()) {
        animator->SetFloat(RampDirection(), 1.0f);
        animator->SetTrigger(ToggleRamp());
    }
    if (RampDirectionalArrowGroup* arrows = ramp.RampDirectionalArrowGroup()) {
        arrows->FaceUpwards();
    }
}

void RampUpState::OnButtonPress(RampStateManager& ramp) {
    ramp.SwitchState(ramp.DownState);
}

} // namespace game
