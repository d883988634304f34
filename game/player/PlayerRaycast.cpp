/*
 * Casts a ray down from the vehicle and remembers the road it hits. The first miss stops the
 * follower for good, releases the camera and schedules the level failure, naming the last road
 * found. A flag then keeps later calls from scheduling it again.
 */
#include "game/player/PlayerRaycast.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/CMManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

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
    // The ray covers only the set distance: from height 1 with a distance of 5, road at -3.9 is
    // found and road at -4.5 counts as lost.
    glm::vec3 origin = _raycastPoint ? _raycastPoint->Position() : GetTransform().Position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), _rayDistance, _pathLayer, hit)) {
        if (hit.collider) {
            // A miss leaves this untouched, so it still names the piece the vehicle has just left;
            // it is null if no road was ever hit.
            _lastRoad.Reset(&hit.collider->GetGameObject());
        }
        return;
    }
    // Besides halting the vehicle, this marks it as failing, which PlayerHealth reads so that a
    // hit during the delay does not fail the level twice.
    if (auto* follower = _playerPathFollower.Get()) {
        follower->StopForGood();
    }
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

void PlayerRaycast::Reflect(engine::TypeBuilder<PlayerRaycast>& t) {
    t.Field("_raycastPoint", &PlayerRaycast::_raycastPoint).Required();
    t.Field("_rayDistance", &PlayerRaycast::_rayDistance).Range(0, 1000);
    t.Field("_pathLayer", &PlayerRaycast::_pathLayer);
    t.Field("_deathEffectDuration", &PlayerRaycast::_deathEffectDuration).Range(0, 60);
}

CLEARWAY_REGISTER(PlayerRaycast);

} // namespace game
