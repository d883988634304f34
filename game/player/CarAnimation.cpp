/*
 * Waits for the game manager's level start, then raises the static door event and fires the
 * animator's trigger. Without a game manager it never subscribes, so neither happens.
 */
#include "game/player/CarAnimation.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"

namespace game {

CLEARWAY_REGISTER(CarAnimation);

void CarAnimation::Reflect(engine::TypeBuilder<CarAnimation>& t) {
    t.Field("_animator", &CarAnimation::_animator).Required();
}

void CarAnimation::OnFirstFrame() {
    GameManager* gameManager = GameManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        return;
    }
    _levelStart = gameManager->OnLevelStart.Subscribe([this](GameManager*, const engine::EventArgs&) {
        // Raised before the animator is looked up, so listeners hear it even without one.
        OnDoorClosed.Raise(this);
        if (engine::Animator* animator = _animator.Get()) {
            animator->SetTrigger(CLOSE);
        }
    });
}

void CarAnimation::OnDestroy() {
    _levelStart.Reset();
}

} // namespace game
