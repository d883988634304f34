/*
 * Finds the animator on its own object at creation and swaps in the model's clip on the first
 * frame. Without an animator the override is skipped.
 */
#include "game/player/CarAnimatorOverride.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"

namespace game {

void CarAnimatorOverride::OnCreate() {
    _animator.Reset(GetGameObject().GetComponent<engine::Animator>());
}

void CarAnimatorOverride::OnFirstFrame() {
    if (engine::Animator* animator = _animator.Get()) {
        // The name must match the controller's clip name exactly.
        animator->SetClipOverride("Close", _doorClosingClip.Get());
    }
}

void CarAnimatorOverride::Reflect(engine::TypeBuilder<CarAnimatorOverride>& t) {
    t.Field("_doorClosingClip", &CarAnimatorOverride::_doorClosingClip).Required();
}

CLEARWAY_REGISTER(CarAnimatorOverride);

} // namespace game
