// A trigger component does nothing unless a trigger collider lets the vehicle set it off, and what
// it hands on (a path, a bridge) must be the scene's own: a prefab asset's copy never takes part.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplinePath.h"
#include "game/goal/Collectable.h"
#include "game/goal/FinishLineEndTrigger.h"
#include "game/goal/FinishLineStartTrigger.h"
#include "game/machines/crane/CranePickUpTrigger.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/drone/DroneExitTrigger.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/common/PathTrigger.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/ramp/RampEndTrigger.h"
#include "game/obstacles/ramp/RampStartTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"
#include "game/player/PlayerPathFollower.h"
#include "game/validation/CheckSupport.h"
#include "game/validation/VehiclePaths.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <limits>
#include <type_traits>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

template <class T> void RequireTriggerCollider(SceneCheckContext& ctx, const char* typeName) {
    ctx.ForEach<T>([&](T& trigger) {
        if (!HasTriggerCollider(trigger.GetGameObject())) {
            ctx.Report(ctx.Source().At(
                trigger, "",
                fmt::format(
                    "'{}': {} has no trigger collider on its object, so the vehicle never sets it off "
                    "(add a collider with \"_isTrigger\": true)",
                    trigger.Name(), typeName)));
        }
    });
}

/// A trigger thinner than this in world space (a scale near 0 on its object or a parent) is passed
/// through between two physics steps: nothing sets it off. (A shape of no size at all is left out
/// of the physics world, which reports it as it loads.)
constexpr float MIN_TRIGGER_EXTENT = 0.01f;

/// The world size of a trigger collider's shape along its own axes; false for shapes without a
/// simple extent (mesh colliders).
bool TriggerExtent(const engine::Collider& c, glm::vec3& extent) {
    const glm::vec3 scale = glm::abs(c.GetTransform().LossyScale());
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        extent = box->Size() * scale;
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        extent = glm::vec3(2.0f * sphere->Radius()) * scale;
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        extent = glm::vec3(2.0f * capsule->Radius()) * scale;
    } else {
        return false;
    }
    return true;
}

void CheckTriggerVolumes(SceneCheckContext& ctx) {
    ctx.ForEach<engine::Collider>([&](engine::Collider& c) {
        glm::vec3 extent;
        if (!c.IsTrigger() || !TriggerExtent(c, extent)) {
            return;
        }
        const float thinnest = std::min({extent.x, extent.y, extent.z});
        if (!(thinnest > 0.0f) || !std::isfinite(thinnest) || thinnest >= MIN_TRIGGER_EXTENT) {
            return;
        }
        ctx.Report(ctx.Source().At(
            c, "",
            fmt::format("'{}': the trigger collider is {:.4f} thick in the world (one at least {:g} thick is "
                        "met; a scale "
                        "near 0 on it or a parent?), so the vehicle passes through it unseen; give it a size",
                        c.Name(), thinnest, MIN_TRIGGER_EXTENT)));
    });
}

/// Calls fn(trigger, typeName) for each live trigger component the vehicle itself must drive into.
template <class F> void ForEachRouteTrigger(SceneCheckContext& ctx, F&& fn) {
    auto each = [&](auto* tag, const char* typeName) {
        using T = std::remove_pointer_t<decltype(tag)>;
        ctx.ForEach<T>([&](T& t) {
            if (t.GetGameObject().ActiveInHierarchy() && t.Enabled()) {
                fn(static_cast<engine::Component&>(t), typeName);
            }
        });
    };
    each(static_cast<PathTrigger*>(nullptr), "PathTrigger");
    each(static_cast<BridgeTrigger*>(nullptr), "BridgeTrigger");
    each(static_cast<GateArmTrigger*>(nullptr), "GateArmTrigger");
    each(static_cast<RotatingBridgeTrigger*>(nullptr), "RotatingBridgeTrigger");
    each(static_cast<DroneEnterTrigger*>(nullptr), "DroneEnterTrigger");
    each(static_cast<RampStartTrigger*>(nullptr), "RampStartTrigger");
    each(static_cast<CranePickUpTrigger*>(nullptr), "CranePickUpTrigger");
    each(static_cast<FinishLineStartTrigger*>(nullptr), "FinishLineStartTrigger");
}

/// A trigger the vehicle must drive into has to lie where its body passes: within the reach of its
/// shapes of some path it drives. (The sweep of the collectables is exact but costly; this bound is
/// cheap and catches a trigger left beside the road, or one copied with its obstacle elsewhere.)
void CheckTriggersOnTheRoute(SceneCheckContext& ctx) {
    float vehicleReach = -1.0f;
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& follower) {
        std::vector<engine::Collider*> colliders;
        follower.GetGameObject().GetComponentsInChildren(colliders, true);
        for (const engine::Collider* c : colliders) {
            if (!c->IsTrigger()) {
                vehicleReach = std::max(vehicleReach, ShapeReach(*c, follower.GetTransform().Position()));
            }
        }
    });
    if (!(vehicleReach >= 0.0f) || !std::isfinite(vehicleReach)) {
        return; // no vehicle with a simple body: nothing to measure against
    }
    const std::vector<VehiclePath> paths = VehiclePaths(ctx);
    if (paths.empty()) {
        return; // the finish-line check reports a vehicle handed no path
    }
    std::vector<engine::Collider*> colliders;
    ForEachRouteTrigger(ctx, [&](engine::Component& trigger, const char* typeName) {
        colliders.clear();
        trigger.GetGameObject().GetComponents(colliders);
        float nearest = std::numeric_limits<float>::infinity();
        std::string nearestPath;
        bool any = false;
        for (const engine::Collider* c : colliders) {
            if (!c->IsTrigger()) {
                continue;
            }
            any = true;
            const glm::vec3 at = c->GetTransform().Position();
            const float size = ShapeReach(*c, at);
            for (const VehiclePath& vp : paths) {
                const float apart = glm::distance(vp.path->GetClosestPointOnPath(at), at) - size;
                if (apart < nearest) {
                    nearest = apart;
                    nearestPath = vp.path->Name();
                }
            }
        }
        if (!any || nearest <= vehicleReach) {
            return; // one without a trigger collider is the triggers check's; a NaN place never compares
        }
        ctx.Report(ctx.Source().At(
            trigger, "",
            std::isfinite(nearest)
                ? fmt::format(
                      "'{}': the {} lies {:.1f} beyond its own size from the nearest path the vehicle "
                      "drives ('{}'), out of the reach of the vehicle's body ({:.1f}), so the vehicle "
                      "never sets it off; move it onto the road",
                      trigger.Name(), typeName, nearest, nearestPath, vehicleReach)
                : fmt::format("'{}': the {} has no finite place or size (NaN or huge coordinates), so the "
                              "vehicle never sets it off; fix its placement",
                              trigger.Name(), typeName)));
    });
}

void CheckTriggers(SceneCheckContext& ctx) {
    RequireTriggerCollider<BridgeTrigger>(ctx, "BridgeTrigger");
    RequireTriggerCollider<PathTrigger>(ctx, "PathTrigger");
    RequireTriggerCollider<FinishLineStartTrigger>(ctx, "FinishLineStartTrigger");
    RequireTriggerCollider<FinishLineEndTrigger>(ctx, "FinishLineEndTrigger");
    RequireTriggerCollider<Collectable>(ctx, "Collectable");
    RequireTriggerCollider<DroneEnterTrigger>(ctx, "DroneEnterTrigger");
    RequireTriggerCollider<DroneExitTrigger>(ctx, "DroneExitTrigger");
    RequireTriggerCollider<DroneRoadTrigger>(ctx, "DroneRoadTrigger");
    RequireTriggerCollider<RampStartTrigger>(ctx, "RampStartTrigger");
    RequireTriggerCollider<RampEndTrigger>(ctx, "RampEndTrigger");
    auto pathOfScene = [&](const engine::Component& trigger, const engine::SplinePath* path,
                           const char* field, const char* typeName) {
        if (path && !InScene(*path, ctx)) {
            ctx.Report(ctx.Source().At(
                trigger, field,
                fmt::format("'{}': {}.{} is not a path of this scene (a prefab asset?); refer to the path in "
                            "the scene with {{\"ref\": ...}}",
                            trigger.Name(), typeName, field)));
        }
    };
    ctx.ForEach<RampStartTrigger>([&](RampStartTrigger& t) {
        pathOfScene(t, t._jumpPath.Get(), "_jumpPath", "RampStartTrigger");
        pathOfScene(t, t._flatPath.Get(), "_flatPath", "RampStartTrigger");
    });
    ctx.ForEach<RampEndTrigger>(
        [&](RampEndTrigger& t) { pathOfScene(t, t._landPath.Get(), "_landPath", "RampEndTrigger"); });
    ctx.ForEach<BridgeTrigger>([&](BridgeTrigger& trigger) {
        BridgeStateManager* bridge = trigger._bridge.Get();
        if (!bridge) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge is not set, so the brake holds the "
                                            "vehicle for no bridge",
                                            trigger.Name())));
        } else if (!InScene(*bridge, ctx)) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge is not a bridge of this scene (a "
                                            "prefab asset?); refer to the bridge in the scene with "
                                            "{{\"ref\": ...}}",
                                            trigger.Name())));
        } else if (!bridge->GetGameObject().ActiveInHierarchy() || !bridge->Enabled()) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge '{}' is inactive, so it never "
                                            "releases a vehicle the brake holds",
                                            trigger.Name(), bridge->Name())));
        }
    });
    ctx.ForEach<PathTrigger>([&](PathTrigger& trigger) {
        if (trigger._path && !InScene(*trigger._path, ctx)) {
            ctx.Report(
                ctx.Source().At(trigger, "_path",
                                fmt::format("'{}': PathTrigger._path is not a path of this scene (a prefab "
                                            "asset?); refer to the path in the scene with {{\"ref\": ...}}",
                                            trigger.Name())));
        }
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("triggers", CheckTriggers);
CLEARWAY_SCENE_CHECK("trigger volumes", CheckTriggerVolumes);
CLEARWAY_SCENE_CHECK("triggers on the route", CheckTriggersOnTheRoute);

} // namespace game
