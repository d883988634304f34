/*
 * Drives the claw's animator from two calls that differ only in the sign of one float. Without an
 * animator both calls do nothing.
 */
#include "game/machines/crane/CraneClawAnimation.h"

#include "engine/animation/Animator.h"

namespace game {

const int CraneClawAnimation::Direction = engine::Animator::StringToHash("Direction");
const int CraneClawAnimation::Toggle = engine::Animator::StringToHash("Toggle");

void CraneClawAnimation::OpenClaw() {
    if (auto* animator = _animator.Get()) {
        // Set before the trigger, so the direction is already in place when the animator reacts to
        // it.
        animator->SetFloat(Direction, -1.0f);
        animator->SetTrigger(Toggle);
    }
}

void CraneClawAnimation::CloseClaw() {
    if (auto* animator = _animator.Get()) {
        animator->SetFloat(Direction, 1.0f);
        animator->SetTrigger(Toggle);
    }
}

void CraneClawAnimation::Reflect(engine::TypeBuilder<CraneClawAnimation>& t) {
    t.Field("_animator", &CraneClawAnimation::_animator).Required();
}

CLEARWAY_REGISTER(CraneClawAnimation);

} // namespace game
