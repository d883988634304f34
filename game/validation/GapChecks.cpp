// A gap marked on the vehicle's route tells the road check that no road there is meant: something
// must carry or bridge the vehicle over it. A gap left when its bridge was deleted, or a crane moved
// so its swing no longer reaches across, validates road-wise and drops the vehicle in play.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/spline/SplinePath.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/ramp/RampStartTrigger.h"
#include "game/obstacles/ramp/RampStateManager.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"
#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"
#include "game/validation/CheckSupport.h"
#include "game/validation/RoadGap.h"
#include "game/validation/VehiclePaths.h"

#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

/// Samples along the vehicle's paths when finding the gaps it drives through (as the road check).
constexpr float ROUTE_STEP = 0.5f;
/// Samples along a ramp's jump or a drone's flight.
constexpr float CARRY_STEP = 0.5f;
/// Degrees between two places of a crane's claw on its swing.
constexpr int SWING_STEP_DEGREES = 2;
/// How far beside a gap's box a carried vehicle may cross it: a crane swings it over the chasm on an
/// arc off the road's line (the shipped crane levels pass 2 beside the road's width), a ramp's jump
/// and a drone's flight may bend away from it too.
constexpr float CARRY_SIDE = 10.0f;

/// True when the gap's object, or one it sits in, is a machine that takes the vehicle across: such a
/// gap is the machine's own footprint.
bool IsACrossing(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const engine::GameObject& o = t->GetGameObject();
        if (o.GetComponent<BridgeStateManager>() || o.GetComponent<RampStateManager>() ||
            o.GetComponent<RotatingBridgeStateManager>() || o.GetComponent<RotatingRoadStateManager>() ||
            o.GetComponent<DroneStateManager>() || o.GetComponent<DroneRoadTrigger>() ||
            o.GetComponent<CraneStateManager>()) {
            return true;
        }
    }
    return false;
}

/// A place that holds the vehicle up, and how far beside the gap's box it may pass.
struct Place {
    glm::vec3 point;
    float side;
};

/// True when a place lies over the gap's box (widened across the road by its side): inside its
/// footprint, at any height (a flight passes above, a deck at the gap's level).
bool Over(const RoadGap& gap, const Place& p) {
    const glm::vec3 local = gap.GetTransform().InverseTransformPoint(p.point) - gap._center;
    const glm::vec3 half = gap._size * 0.5f;
    return std::abs(local.x) <= half.x + p.side && std::abs(local.z) <= half.z;
}

void AddSubtree(const engine::GameObject& object, std::vector<Place>& points) {
    points.push_back({object.GetTransform().Position(), 0.0f});
    for (const auto& child : object.Children()) {
        AddSubtree(*child, points);
    }
}

void AddPath(const engine::SplinePath* path, std::vector<Place>& points) {
    if (!path) {
        return;
    }
    ForEachSample(path->Length(), CARRY_STEP, [&](float along) {
        points.push_back({path->GetPointAtDistance(along, engine::PathEndMode::Stop), CARRY_SIDE});
    });
}

/// The places where something can hold the vehicle up across a gap: the parts of bridges, ramps,
/// rotating bridges and roads, a ramp's jump, a drone's flight and the circle of a crane's claw.
std::vector<Place> CrossingPlaces(SceneCheckContext& ctx) {
    std::vector<Place> points;
    ctx.ForEach<BridgeStateManager>([&](BridgeStateManager& m) { AddSubtree(m.GetGameObject(), points); });
    ctx.ForEach<RampStateManager>([&](RampStateManager& m) { AddSubtree(m.GetGameObject(), points); });
    ctx.ForEach<RotatingBridgeStateManager>(
        [&](RotatingBridgeStateManager& m) { AddSubtree(m.GetGameObject(), points); });
    ctx.ForEach<RotatingRoadStateManager>(
        [&](RotatingRoadStateManager& m) { AddSubtree(m.GetGameObject(), points); });
    ctx.ForEach<RampStartTrigger>([&](RampStartTrigger& t) { AddPath(t._jumpPath.Get(), points); });
    ctx.ForEach<DronePathFollower>([&](DronePathFollower& f) { AddPath(f._path.Get(), points); });
    ctx.ForEach<CraneStateManager>([&](CraneStateManager& crane) {
        const engine::Transform* claw = crane.RaycastPoint();
        if (!claw) {
            return;
        }
        const glm::vec3 pivot = crane.GetTransform().Position();
        for (int degree = 0; degree < 360; degree += SWING_STEP_DEGREES) {
            const glm::quat swing =
                glm::angleAxis(glm::radians(static_cast<float>(degree)), glm::vec3(0.0f, 1.0f, 0.0f));
            points.push_back({pivot + swing * (claw->Position() - pivot), CARRY_SIDE});
        }
    });
    return points;
}

void CheckGapsCrossed(SceneCheckContext& ctx) {
    std::vector<const RoadGap*> gaps;
    ctx.ForEach<RoadGap>([&](RoadGap& gap) {
        if (!IsACrossing(gap.GetGameObject())) {
            gaps.push_back(&gap);
        }
    });
    if (gaps.empty()) {
        return;
    }
    // Where the route first enters each gap; a gap no path drives through is scenery.
    struct Entry {
        const VehiclePath* path = nullptr;
        float from = 0.0f, to = 0.0f;
    };
    std::vector<Entry> entries(gaps.size());
    const std::vector<VehiclePath> paths = VehiclePaths(ctx);
    for (const VehiclePath& vp : paths) {
        const float span = std::max(0.0f, vp.path->Length() - vp.from);
        ForEachSample(span, ROUTE_STEP, [&](float along) {
            const float d = vp.from + along;
            const glm::vec3 p = vp.path->GetPointAtDistance(d, engine::PathEndMode::Stop);
            for (size_t i = 0; i < gaps.size(); ++i) {
                if (!gaps[i]->Contains(p)) {
                    continue;
                }
                Entry& e = entries[i];
                if (!e.path) {
                    e = {&vp, d, d};
                } else if (e.path == &vp) {
                    e.to = d;
                }
            }
        });
    }
    std::vector<Place> places;
    bool placesRead = false;
    for (size_t i = 0; i < gaps.size(); ++i) {
        if (!entries[i].path) {
            continue;
        }
        if (!placesRead) {
            places = CrossingPlaces(ctx);
            placesRead = true;
        }
        const RoadGap& gap = *gaps[i];
        bool crossed = false;
        for (const Place& p : places) {
            if (Over(gap, p)) {
                crossed = true;
                break;
            }
        }
        if (crossed) {
            continue;
        }
        ctx.Report(ctx.Source().At(
            gap, "",
            fmt::format(
                "'{}': a gap on the vehicle's route (path '{}' from {:.1f} to {:.1f}) with nothing to "
                "cross it: no bridge, ramp, rotating bridge or road, crane swing or drone flight reaches "
                "over it, so the vehicle falls in; put a crossing over the gap, or remove the RoadGap "
                "where the road is whole",
                gap.Name(), entries[i].path->path->Name(), entries[i].from, entries[i].to)));
    }
}

} // namespace

CLEARWAY_SCENE_CHECK("gaps are crossed", CheckGapsCrossed);

} // namespace game
