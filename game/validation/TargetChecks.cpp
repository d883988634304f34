// A beacon stands where its target is: one with no target, or a target outside the level, shows
// the player nothing (or a mark in the wrong place), so the level says so before it ships.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/targets/NextObstacleBeacon.h"
#include "game/targets/TargetBeacon.h"

#include <fmt/core.h>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

void CheckTargetBeacons(SceneCheckContext& ctx) {
    ctx.ForEach<TargetBeacon>([&](TargetBeacon& beacon) {
        if (beacon.GetGameObject().GetComponent<NextObstacleBeacon>()) {
            return; // its target is chosen while the level runs
        }
        const engine::GameObject* target = beacon._target.Get();
        if (!target) {
            ctx.Report(ctx.Source().At(
                beacon, "_target",
                fmt::format("'{}': TargetBeacon._target is not set, so the beacon marks nothing; set it to "
                            "the object it marks ({{\"ref\": \"DropOff\"}}) or remove the beacon",
                            beacon.Name())));
        } else if (target->GetScene() != &ctx.GetScene()) {
            ctx.Report(ctx.Source().At(
                beacon, "_target",
                fmt::format("'{}': TargetBeacon._target '{}' is not an object of this scene (a prefab "
                            "asset?); refer to the object in the scene with {{\"ref\": ...}}",
                            beacon.Name(), target->Name())));
        }
        if (!beacon._ring && !beacon._column && !beacon._chevron) {
            ctx.Report(ctx.Source().At(beacon, "_ring",
                                       fmt::format("'{}': the beacon has no ring, column or chevron to draw; "
                                                   "use prefabs/targets/Beacon",
                                                   beacon.Name())));
        }
        // A beacon must never change a level's outcome: nothing in it may collide or trigger.
        std::vector<engine::Collider*> colliders;
        beacon.GetGameObject().GetComponentsInChildren(colliders);
        for (const engine::Collider* collider : colliders) {
            ctx.Report(ctx.Source().At(collider->GetGameObject(),
                                       fmt::format("'{}': a collider inside the beacon '{}'; a beacon is "
                                                   "only drawn, so remove the collider",
                                                   collider->Name(), beacon.Name())));
        }
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("target beacons", CheckTargetBeacons);

} // namespace game
