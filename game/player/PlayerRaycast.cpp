#include "game/player/PlayerRaycast.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/audio/SoundManager.h"
#include "game/effects/CMManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/player/PlayerPathFollower.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {
constexpr float GRAVITY = 9.81f;
// A moment on the edge before the drop gathers pace, so the tip reads before the fall.
constexpr float DROP_DELAY = 0.15f;
} // namespace

void PlayerRaycast::OnCreate() {
    _playerPathFollower = GetComponent<PlayerPathFollower>();
}

void PlayerRaycast::CheckPlacementValidity() {
    if (_isPathInvalid) {
        return;
    }
    // A wrecked vehicle is already failing the level; thrown off the road it is not "road lost".
    if (const PlayerPathFollower* follower = _playerPathFollower.Get();
        follower && follower->IsStoppedForGood()) {
        return;
    }
    glm::vec3 origin = _raycastPoint ? _raycastPoint->Position() : GetTransform().Position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), _rayDistance, _pathLayer, hit)) {
        if (hit.collider) {
            _lastRoad.Reset(&hit.collider->GetGameObject());
        }
        _jumped = false;
        return;
    }
    // Landing from a jump onto no road: the road left behind at the take-off is not what the
    // vehicle missed.
    if (_jumped) {
        if (engine::GameObject* missed = RoadNear(origin)) {
            _lastRoad.Reset(missed);
        }
    }
    float speed = 0.0f;
    if (auto* follower = _playerPathFollower.Get()) {
        speed = follower->CurrentSpeed();
        follower->StopForGood();
    }
    TipOverTheEdge(speed);
    if (CMManager* cm = CMManager::Instance(); tools::ComponentExtensions::IsNotNull(cm, "CMManager")) {
        if (CMCameraController* cam = cm->PlayerCam()) {
            cam->RemoveTarget();
        }
    }
    Invoke(_deathEffectDuration, [reason = LevelFailReason::Of(LevelFailCause::RoadLost, _lastRoad.Get())] {
        if (GameManager* gm = GameManager::Instance();
            tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
            gm->LevelFail(reason);
        }
    });
    _isPathInvalid = true;
}

engine::GameObject* PlayerRaycast::RoadNear(const glm::vec3& point) const {
    // Where a landing found no road: the road piece closest to the point, other than the one the
    // vehicle left from (a road turned away under the landing is what the player has to change).
    constexpr int CAPACITY = 16;
    engine::Collider* found[CAPACITY];
    const glm::vec3 reach(4.0f, _rayDistance, 8.0f);
    const int count = engine::Physics::OverlapBox(point, reach, GetTransform().Rotation(), found, CAPACITY,
                                                  _pathLayer, engine::QueryTriggers::Ignore);
    engine::GameObject* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < std::min(count, CAPACITY); ++i) {
        engine::GameObject* road = found[i] ? &found[i]->GetGameObject() : nullptr;
        if (!road || road == _lastRoad.Get()) {
            continue;
        }
        const float d = glm::distance(road->GetTransform().Position(), point);
        if (!nearest || d < best) {
            nearest = road;
            best = d;
        }
    }
    return nearest;
}

void PlayerRaycast::TipOverTheEdge(float speed) {
    engine::Transform& transform = GetTransform();
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // Played, not simulated: a body left to physics could catch on the far kerb or a pier and
        // hang at the road's height, or tumble into a trigger and change how the level ends.
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayRoadLost(transform.Position());
    }
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 forward = transform.Forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 start = transform.Position();
    const glm::quat startRotation = transform.Rotation();
    // It tips about the edge it drove over: the road check's point, at the height of the wheels.
    glm::vec3 pivot = _raycastPoint ? _raycastPoint->Position() : start;
    pivot.y = start.y;
    const glm::vec3 axis = glm::normalize(glm::cross(up, forward)); // turns forward towards down
    const float drift = std::max(speed, 2.0f) * 0.5f;
    const float tipDegrees = _tipDegrees;
    const float tipSeconds = std::max(_tipSeconds, 0.01f);
    const float fallSeconds = std::max(_fallSeconds, 0.01f);
    engine::Transform* moved = &transform;
    auto place = [=](float progress) {
        const float s = progress * fallSeconds;
        const float k = std::min(s / tipSeconds, 1.0f);
        const glm::quat tip = glm::angleAxis(glm::radians(tipDegrees * k * k * (3.0f - 2.0f * k)), axis);
        const float drop = s > DROP_DELAY ? 0.5f * GRAVITY * (s - DROP_DELAY) * (s - DROP_DELAY) : 0.0f;
        moved->SetPosition(pivot + tip * (start - pivot) + forward * (drift * s) - up * drop);
        moved->SetRotation(tip * startRotation);
    };
    engine::Tweens::Kill(transform);
    engine::Tweens::To(
        transform, [] { return 0.0f; }, place, 1.0f, fallSeconds)
        .SetEase(engine::Ease::Linear);
    _falling = true;
}

void PlayerRaycast::StopFalling() {
    if (!_falling) {
        return;
    }
    _falling = false;
    engine::Tweens::Kill(GetTransform());
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
}

void PlayerRaycast::Reflect(engine::TypeBuilder<PlayerRaycast>& t) {
    t.Field("_raycastPoint", &PlayerRaycast::_raycastPoint).Required();
    t.Field("_rayDistance", &PlayerRaycast::_rayDistance).Range(0, 1000);
    t.Field("_pathLayer", &PlayerRaycast::_pathLayer);
    t.Field("_deathEffectDuration", &PlayerRaycast::_deathEffectDuration).Range(0, 60);
    t.Field("_tipDegrees", &PlayerRaycast::_tipDegrees).Range(0, 180);
    t.Field("_tipSeconds", &PlayerRaycast::_tipSeconds).Range(0.01, 10);
    t.Field("_fallSeconds", &PlayerRaycast::_fallSeconds).Range(0.01, 60);
}

CLEARWAY_REGISTER(PlayerRaycast);

} // namespace game
