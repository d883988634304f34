/*
 * Turns the first hit on the vehicle into a wreck. Both entry points lead to Wreck, which stops
 * the path follower for good, frees and shakes the camera, shows a pooled effect, throws the body
 * and schedules the level's failure. The follower's stopped-for-good flag, which PlayerRaycast
 * sets too, tells a fresh hit from one on a vehicle that is already failing.
 */
#include "game/player/PlayerHealth.h"

#include "engine/physics/Rigidbody.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/CMManager.h"
#include "game/effects/HitEffect.h"
#include "game/effects/HitEffectPool.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"

namespace game {

// Wreck tests both references, so a vehicle without a follower is still thrown and counts as not
// yet failing.
void PlayerHealth::OnCreate() {
    _playerPathFollower = GetComponent<PlayerPathFollower>();
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void PlayerHealth::Destroy(float forceValue) {
    Wreck(forceValue, nullptr);
}

void PlayerHealth::DestroyBy(float forceValue, const engine::GameObject& hazard) {
    Wreck(forceValue, &hazard);
}

void PlayerHealth::Wreck(float forceValue, const engine::GameObject* hazard) {
    if (_hasCollided) {
        return;
    }
    // A vehicle that lost its road is failing the level already: it is thrown, but fails once.
    bool failing = false;
    // The flag must be read before StopForGood sets it; otherwise a plain hit would look like a
    // lost road and never schedule its failure.
    if (auto* follower = _playerPathFollower.Get()) {
        failing = follower->IsStoppedForGood();
        follower->StopForGood();
    }
    if (CMManager* cm = CMManager::Instance(); tools::ComponentExtensions::IsNotNull(cm, "CMManager")) {
        if (CMCameraController* cam = cm->PlayerCam()) {
            cam->RemoveTarget();
            cam->ShakeScreen();
        }
    }
    auto* pool = HitEffectPool::Instance();
    if (tools::ComponentExtensions::IsNotNull(pool, "HitEffectPool")) {
        if (HitEffect* effect = pool->Get()) {
            effect->GetTransform().SetPosition(GetTransform().Position());
            effect->GetGameObject().SetActive(true);
        }
    }
    // StopFalling has to precede the impulses: during the fall the body is kinematic and would
    // ignore them, and the tween would keep overwriting its pose.
    if (failing) {
        if (auto* raycast = GetComponent<PlayerRaycast>()) {
            raycast->StopFalling(); // thrown from where it was falling
        }
    }
    if (auto* body = _rigidbody.Get()) {
        body->AddForce(GetTransform().Up() * forceValue, engine::ForceMode::Impulse);
        body->AddTorque(GetTransform().Right() * forceValue, engine::ForceMode::Impulse);
    }
    _hasCollided = true;
    if (failing) {
        return;
    }
    // The hazard's path is taken now: a traffic car may be gone when the level fails.
    Invoke(_deathEffectDuration, [reason = LevelFailReason::Of(LevelFailCause::Hit, hazard)] {
        // Looked up when the delay ends, so no pointer to the manager is held meanwhile.
        if (GameManager* gm = GameManager::Instance();
            tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
            gm->LevelFail(reason);
        }
    });
}

void PlayerHealth::Reflect(engine::TypeBuilder<PlayerHealth>& t) {
    t.Field("_deathEffectDuration", &PlayerHealth::_deathEffectDuration).Range(0, 60);
}

CLEARWAY_REGISTER(PlayerHealth);

} // namespace game
