#include "game/player/PlayerStuckGuard.h"

#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/player/PlayerStateManager.h"

#include <glm/geometric.hpp>

namespace game {

namespace {
// A body that has come down rocks on its contacts at a few centimetres a second for a second or two
// before the physics puts it to sleep; that is at rest to a player.
constexpr float REST_SPEED = 0.2f;
constexpr float REST_ANGULAR_SPEED = 0.3f;
// A brake stops the vehicle where its path placed it; settling moves it by millimetres, a deck
// rising under it throws it metres.
constexpr float BRAKE_PLACE_TOLERANCE = 0.5f;
} // namespace

void PlayerStuckGuard::OnCreate() {
    _follower = GetComponent<PlayerPathFollower>();
    _states = GetComponent<PlayerStateManager>();
    _raycast = GetComponent<PlayerRaycast>();
    _body = GetComponent<engine::Rigidbody>();
}

void PlayerStuckGuard::OnFirstFrame() {
    GameManager* gm = GameManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        return;
    }
    _levelStart =
        gm->OnLevelStart.Subscribe([this](GameManager*, const engine::EventArgs&) { _running = true; });
    _levelComplete =
        gm->OnLevelComplete.Subscribe([this](GameManager*, const engine::EventArgs&) { _running = false; });
    _levelFail =
        gm->OnLevelFail.Subscribe([this](GameManager*, const engine::EventArgs&) { _running = false; });
}

void PlayerStuckGuard::OnDestroy() {
    _levelStart.Reset();
    _levelComplete.Reset();
    _levelFail.Reset();
}

bool PlayerStuckGuard::IsAtRest() const {
    const engine::Rigidbody* body = _body.Get();
    return body && glm::length(body->Velocity()) < REST_SPEED &&
           glm::length(body->AngularVelocity()) < REST_ANGULAR_SPEED;
}

bool PlayerStuckGuard::IsWaitingAtBrake(const PlayerPathFollower& follower) const {
    // The obstacle keeps a vehicle that leaves its volume still stopped, so a vehicle thrown off the
    // brake stays "held" by it: only one still standing at its place on the path is waiting.
    engine::SplinePath* path = follower.Path();
    if (!follower.IsHeldAtBrake() || !path) {
        return false;
    }
    glm::vec3 place;
    glm::quat rotation;
    path->GetPoseAtDistance(follower.DistanceTravelled(), follower._endOfPathInstruction, place, rotation);
    return glm::length(GetTransform().Position() - place) <= BRAKE_PLACE_TOLERANCE;
}

bool PlayerStuckGuard::HasNoWayOn() const {
    const PlayerPathFollower* follower = _follower.Get();
    // Driving covers a ramp jump too: the jump is a path the vehicle follows.
    if (!_running || !follower || follower->CanFollow() || follower->IsStoppedForGood()) {
        return false; // not started, over, driving, or already failing for another cause
    }
    if (const engine::Rigidbody* body = _body.Get(); !body || body->IsKinematic()) {
        return false; // a machine carries it
    }
    // Let go by a machine, it stays carried until it is back on the ground (IPickable::Drop).
    if (const PlayerStateManager* states = _states.Get();
        states && states->CurrentState() == &states->ElevatedState) {
        return false;
    }
    return !IsWaitingAtBrake(*follower);
}

void PlayerStuckGuard::OnTick() {
    if (!HasNoWayOn() || !IsAtRest()) {
        _stuckFor = 0.0f;
        return;
    }
    _stuckFor += engine::Time::DeltaTime();
    if (_stuckFor >= _stuckSeconds) {
        Fail();
    }
}

void PlayerStuckGuard::Fail() {
    _running = false;
    _stuckFor = 0.0f;
    const PlayerRaycast* raycast = _raycast.Get();
    engine::GameObject* road = raycast ? raycast->LastRoad() : nullptr;
    LevelFailReason reason = LevelFailReason::Of(LevelFailCause::Stuck, road ? road : &GetGameObject());
    // No obstacle that lets go later may start it again: the level is over for this vehicle.
    if (auto* follower = _follower.Get()) {
        follower->StopForGood();
    }
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        gm->LevelFail(reason);
    }
}

void PlayerStuckGuard::Reflect(engine::TypeBuilder<PlayerStuckGuard>& t) {
    t.Field("_stuckSeconds", &PlayerStuckGuard::_stuckSeconds).Range(0.5, 60);
}

CLEARWAY_REGISTER(PlayerStuckGuard);

} // namespace game
