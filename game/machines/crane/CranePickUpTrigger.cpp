#include "game/machines/crane/CranePickUpTrigger.h"

#include "engine/physics/Rigidbody.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

void CranePickUpTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    if (!follower) {
        return;
    }
    bool wasDriving = follower->CanFollow();
    follower->HoldAtBrake();
    // A vehicle the crane carries or lets fall through the volume is not braking: no brake sound,
    // no squash. Nor is one already standing (a second collider of the same vehicle).
    auto* body = follower->GetComponent<engine::Rigidbody>();
    if (wasDriving && !(body && body->IsKinematic())) {
        OnCarBraked.Raise(this);
        SquishIfPresent(other);
    }
}

void CranePickUpTrigger::Reflect(engine::TypeBuilder<CranePickUpTrigger>&) {}

CLEARWAY_REGISTER(CranePickUpTrigger);

} // namespace game
