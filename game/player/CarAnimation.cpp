#include "game/player/CarAnimation.h"

#include "engine/animation/Animator.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {
int CloseId() {
    static const int id = engine::Animator::StringToHash("Close");
    return id;
}
} // namespace

void CarAnimation::OnFirstFrame() {
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        _levelStart = gm->OnLevelStart.Subscribe([this](GameManager*, const engine::EventArgs&) {
            OnDoorClosed.Raise(this);
            if (engine::Animator* animator = _animator.Get()) {
                animator->SetTrigger(CloseId());
            }
        });
    }
}

void CarAnimation::OnDestroy() {
    _levelStart.Reset();
}

void CarAnimation::Reflect(engine::TypeBuilder<CarAnimation>& t) {
    t.Field("_animator", &CarAnimation::_animator).Required();
}

CLEARWAY_REGISTER(CarAnimation);

} // namespace game
