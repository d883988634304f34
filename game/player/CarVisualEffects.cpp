/*
 * Turns driving events into visuals: the parent follower's start and stop events switch the wheel
 * smoke, and the land event triggers a squash and a pooled ground effect. Squish gives other code
 * the same squash through ISquishable. The squash works from the z scale stored at creation, and
 * destruction ends both the tweens and the subscriptions.
 */
#include "game/player/CarVisualEffects.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/GroundHitEffectPool.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

void CarVisualEffects::OnCreate() {
    if (engine::GameObject* visual = _carVisual.Get()) {
        // Stored before any squash runs, so it is the true rest scale. Without a visual it stays
        // 1.
        _originalZScale = visual->GetTransform().LocalScale().z;
    }
    _playerPathFollower.Reset(GetGameObject().GetComponentInParent<PlayerPathFollower>());
}

void CarVisualEffects::OnFirstFrame() {
    PlayerPathFollower* follower = _playerPathFollower.Get();
    // A missing follower costs the smoke alone; the land subscription below is still made.
    if (tools::ComponentExtensions::IsNotNull(follower, "PlayerPathFollower", &GetTransform())) {
        _startFollowing = follower->OnStartFollowing.Subscribe(
            [this](PlayerPathFollower*, const engine::EventArgs&) { EnableSmokeEffects(); });
        _stopFollowing = follower->OnStopFollowing.Subscribe(
            [this](PlayerPathFollower*, const engine::EventArgs&) { DisableSmokeEffects(); });
    }
    // This event belongs to the PlayerLandState class, not to one follower, so it needs no parent
    // lookup.
    _land = PlayerLandState::OnLand.Subscribe(
        [this](PlayerLandState*, const OnLandEventArgs&) { PlayerLandState_OnLand(); });
}

void CarVisualEffects::OnDestroy() {
    if (engine::GameObject* visual = _carVisual.Get()) {
        // The squash's completion callback captures this object, so running tweens are ended
        // before it goes away.
        engine::Tweens::Kill(visual->GetTransform());
    }
    _startFollowing.Reset();
    _stopFollowing.Reset();
    _land.Reset();
}

void CarVisualEffects::Squish() {
    HorizontalScaleEffect();
}

void CarVisualEffects::HorizontalScaleEffect() {
    engine::GameObject* visual = _carVisual.Get();
    if (!visual) {
        return;
    }
    // Running squashes are not stopped: a second one overlaps and both end on the original scale.
    engine::Transform& t = visual->GetTransform();
    // With a rest scale of 1, factor 0.8 and duration 0.1, z shrinks to 0.8 in 0.1 s and is back
    // at 1 after about 0.2 s. The target comes from the stored scale, not the current one, so
    // repeated squashes do not add up. A factor above 1 stretches instead.
    engine::Tweens::ScaleLocalZ(t, _originalZScale * _scaleFactor, _scaleDuration).OnComplete([this] {
        // Looked up again, because the visual may be gone by the time the first half ends.
        if (engine::GameObject* v = _carVisual.Get()) {
            engine::Tweens::ScaleLocalZ(v->GetTransform(), _originalZScale, _scaleDuration);
        }
    });
}

void CarVisualEffects::EnableSmokeEffects() {
    for (const engine::Ref<engine::ParticleSystem>& smoke : _wheelSmokeTrails) {
        if (engine::ParticleSystem* p = smoke.Get()) {
            p->Play();
        }
    }
}

void CarVisualEffects::DisableSmokeEffects() {
    for (const engine::Ref<engine::ParticleSystem>& smoke : _wheelSmokeTrails) {
        if (engine::ParticleSystem* p = smoke.Get()) {
            p->Stop();
        }
    }
}

void CarVisualEffects::PlayerLandState_OnLand() {
    // Comes before the pool check, so a landing squashes the model even when no effect can be had.
    HorizontalScaleEffect();
    auto* pool = GroundHitEffectPool::Instance();
    if (tools::ComponentExtensions::IsNotNull(pool, "GroundHitEffectPool")) {
        // When the pool hands out nothing, the landing simply has no puff.
        if (GroundHitEffect* effect = pool->Get()) {
            // The model's own position, not the event's: the puff sits under the body.
            effect->GetTransform().SetPosition(GetTransform().Position());
            // Activated after it is placed, so it does not show up first at its previous position.
            effect->GetGameObject().SetActive(true);
        }
    }
}

void CarVisualEffects::Reflect(engine::TypeBuilder<CarVisualEffects>& t) {
    t.Field("_wheelSmokeTrails", &CarVisualEffects::_wheelSmokeTrails);
    t.Field("_carVisual", &CarVisualEffects::_carVisual).Required();
    t.Field("_scaleFactor", &CarVisualEffects::_scaleFactor).Range(0, 2);
    t.Field("_scaleDuration", &CarVisualEffects::_scaleDuration).Range(0, 10);
}

CLEARWAY_REGISTER(CarVisualEffects);

} // namespace game
