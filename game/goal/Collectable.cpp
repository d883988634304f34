/*
 * Turns a scorer's entry into the trigger into a single pickup: the score is added within the same
 * call, while two chained tweens grow the object, shrink it to nothing and then destroy it.
 */
#include "game/goal/Collectable.h"

#include "game/audio/SoundManager.h"
#include "game/effects/FloatingScore.h"
#include "game/goal/IHasScore.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

namespace game {

void Collectable::OnTriggerEnter(engine::Collider& other) {
    if (_collected) {
        return;
    }
    auto* score = other.GetGameObject().GetComponentInParent<IHasScore>();
    if (!score) {
        return;
    }
    // Set before the tweens start, because the object stays in the scene while they run and
    // another entry would score again.
    _collected = true;
    engine::Transform& self = GetTransform();
    // The callbacks run later, so they hold this reference and test it instead of using `this`.
    engine::Ref<Collectable> me(this);
    float duration = _scaleDuration;
    // The target is relative: a local scale of 0.5 with a factor of 2 grows to 1. Each tween takes
    // the full duration, so 0.3 means about 0.6 seconds until destruction.
    engine::Tweens::ScaleLocal(self, self.LocalScale() * _scaleFactor, duration).OnComplete([me, duration] {
        if (!me) {
            return;
        }
        engine::Tweens::ScaleLocal(me->GetTransform(), glm::vec3(0.0f), duration).OnComplete([me] {
            if (me) {
                engine::Destroy(&me->GetGameObject());
            }
        });
    });
    // Without a data object the pickup still completes, worth 0.
    const int value = _collectableSO ? _collectableSO->value : 0;
    if (engine::GameObject* prefab = _pickUpEffectPrefab.Get()) {
        engine::GameObject* effect = engine::Instantiate(*prefab, self.Position(), glm::quat(1, 0, 0, 0));
        if (auto* floating = effect ? effect->GetComponentInChildren<FloatingScore>() : nullptr) {
            floating->Show(value);
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayCoin(self.Position());
    }
    score->AddScoreFrom(value, ScoreSource::Collectable);
}

void Collectable::OnDestroy() {
    // Stops a tween still running on this transform from outliving it.
    engine::Tweens::Kill(GetTransform());
}

void Collectable::Reflect(engine::TypeBuilder<Collectable>& t) {
    t.Field("_collectableSO", &Collectable::_collectableSO).Required();
    t.Field("_scaleFactor", &Collectable::_scaleFactor).Range(0, 100);
    t.Field("_scaleDuration", &Collectable::_scaleDuration).Range(0, 60);
    t.Field("_pickUpEffectPrefab", &Collectable::_pickUpEffectPrefab);
}

CLEARWAY_REGISTER(Collectable);

} // namespace game
