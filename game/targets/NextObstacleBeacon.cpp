/*
 * Gathers the scene's obstacles on the first frame, then on each tick updates their waited and
 * passed flags and hands one of them to the TargetBeacon on the same object. A waiting obstacle
 * wins over the nearest one left; with neither, the beacon is given null and hides. The flags are
 * set but not cleared, so a passed obstacle is marked again only while its hint is waiting.
 */
#include "game/targets/NextObstacleBeacon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/PlayerPathFollower.h"
#include "game/targets/TargetBeacon.h"
#include "game/ui/ObstacleHint.h"

#include <glm/glm.hpp>

namespace game {

engine::GameObject* NextObstacleBeacon::Marked() const {
    return _marked >= 0 ? _obstacles[static_cast<size_t>(_marked)].object.Get() : nullptr;
}

void NextObstacleBeacon::OnFirstFrame() {
    _beacon = GetGameObject().GetComponent<TargetBeacon>();
    _obstacles.clear();
    if (const engine::World* world = engine::World::Current()) {
        world->ForEachObject([&](engine::GameObject& object) {
            if (auto* hint = object.GetComponent<ObstacleHint>()) {
                engine::Transform* parent = object.GetTransform().Parent();
                _obstacles.push_back({hint, parent ? &parent->GetGameObject() : &object});
            }
        });
    }
}

void NextObstacleBeacon::OnTick() {
    TargetBeacon* beacon = _beacon.Get();
    if (!beacon) {
        return;
    }
    const PlayerPathFollower* vehicle = TargetBeacon::Vehicle();
    int waiting = -1;
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (size_t i = 0; i < _obstacles.size(); ++i) {
        Obstacle& o = _obstacles[i];
        const ObstacleHint* hint = o.hint.Get();
        const engine::GameObject* object = o.object.Get();
        if (!hint || !object || !object->ActiveInHierarchy()) {
            continue;
        }
        const glm::vec3 at = object->GetTransform().Position();
        if (hint->IsWaiting()) {
            // Remembered so that the first tick after the wait ends counts the obstacle as passed,
            // even if the vehicle never came within _passRadius.
            o.waited = true;
            waiting = static_cast<int>(i);
            continue;
        }
        if (o.waited || TargetBeacon::VehicleAt(at, _passRadius)) {
            o.passed = true;
        }
        if (o.passed || !vehicle) {
            continue;
        }
        // Height is ignored and the root is not taken, since only the order of distances matters:
        // an offset of (3, 5, 4) gives 25.
        const glm::vec3 d = at - vehicle->GetTransform().Position();
        const float distance = d.x * d.x + d.z * d.z;
        if (nearest < 0 || distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    _marked = waiting >= 0 ? waiting : nearest;
    // Repeated every tick; the beacon forgets its arrival only when the object differs from the
    // one before.
    beacon->SetTarget(Marked(), _offset);
}

void NextObstacleBeacon::Reflect(engine::TypeBuilder<NextObstacleBeacon>& t) {
    t.Field("_offset", &NextObstacleBeacon::_offset);
    t.Field("_passRadius", &NextObstacleBeacon::_passRadius).Range(0.1, 100);
}

CLEARWAY_REGISTER(NextObstacleBeacon);

} // namespace game
