// A brake trigger holds the vehicle until its obstacle lets it on: one left far from its obstacle
// (copied with a prefab, or the obstacle moved without it) stops the vehicle in open road, where
// the player sees nothing to work and the obstacle is met later without a brake.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"

#include <cmath>
#include <fmt/core.h>

namespace game {

namespace {

using engine::SceneCheckContext;

/// How far a brake may stand from the obstacle it waits for (its object's origin to the obstacle's).
/// The shipped levels stand at most 6.6 apart (a bridge's or a rotating bridge's brake; a gate arm's
/// 2.7, a drone's 3.3); the bound leaves room for a longer run-up to a bigger obstacle.
constexpr float BRAKE_REACH = 12.0f;

template <class Trigger, class Obstacle>
void CheckBrakeReach(SceneCheckContext& ctx, engine::Ref<Obstacle> Trigger::*field, const char* fieldName,
                     const char* typeName) {
    ctx.ForEach<Trigger>([&](Trigger& trigger) {
        const Obstacle* obstacle = (trigger.*field).Get();
        if (!obstacle || obstacle->GetGameObject().GetScene() != &ctx.GetScene()) {
            return; // an unset or foreign obstacle is the triggers check's to report
        }
        const glm::vec3 from = trigger.GetTransform().Position();
        const glm::vec3 to = obstacle->GetTransform().Position();
        const float apart = glm::distance(from, to);
        if (std::isfinite(apart) && apart <= BRAKE_REACH) {
            return;
        }
        ctx.Report(ctx.Source().At(
            trigger, "",
            std::isfinite(apart)
                ? fmt::format("'{}': the {} stands {:.1f} from its {} '{}' (at most {:g}), so the vehicle is "
                              "held where nothing is to be worked; move the brake to the road just before "
                              "the obstacle",
                              trigger.Name(), typeName, apart, fieldName, obstacle->Name(), BRAKE_REACH)
                : fmt::format("'{}': the {} or its {} '{}' has no finite place (NaN or huge coordinates); "
                              "fix the positions",
                              trigger.Name(), typeName, fieldName, obstacle->Name())));
    });
}

void CheckBrakes(SceneCheckContext& ctx) {
    CheckBrakeReach(ctx, &BridgeTrigger::_bridge, "_bridge", "BridgeTrigger");
    CheckBrakeReach(ctx, &GateArmTrigger::_gateArm, "_gateArm", "GateArmTrigger");
    CheckBrakeReach(ctx, &RotatingBridgeTrigger::_rotatingBridge, "_rotatingBridge", "RotatingBridgeTrigger");
    CheckBrakeReach(ctx, &DroneEnterTrigger::_drone, "_drone", "DroneEnterTrigger");
}

} // namespace

CLEARWAY_SCENE_CHECK("brakes within reach", CheckBrakes);

} // namespace game
