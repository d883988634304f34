// Traffic at a crossing is the puzzle only where it meets the vehicle: the cars' ray must see the
// light's stop volume, and the lane they drive must cross the vehicle's route. A lane turned away
// from the road validates object by object, and the player finds a light that holds nothing back.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplinePath.h"
#include "game/obstacles/trafficlight/TrafficCarMovement.h"
#include "game/obstacles/trafficlight/TrafficCarSpawner.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"
#include "game/validation/CheckSupport.h"
#include "game/validation/VehiclePaths.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <limits>

namespace game {

namespace {

using engine::SceneCheckContext;

/// How near a lane must pass a point of the vehicle's route for its cars to meet the vehicle: half a
/// car's width and half the vehicle's (about 1 each) plus room for a lane off the road's centre.
constexpr float LANE_REACH = 3.0f;
/// How far above or below the route a lane may run and still meet it (a crossing on a slope).
constexpr float LANE_HEIGHT = 3.0f;
/// Samples along the route for the lanes (the lane test is by distance, so a coarse step suffices
/// when it is below twice LANE_REACH).
constexpr float ROUTE_STEP = 1.0f;
/// A lane no car drives further than this is measured this far (cars leave long before).
constexpr float MAX_LANE = 5000.0f;

void CheckStopVolumes(SceneCheckContext& ctx) {
    // The cars' look-ahead ray must see the stop volume: a trigger with the light's tag on a layer
    // the cars look at, or the light holds no traffic.
    ctx.ForEach<TrafficCarSpawner>([&](TrafficCarSpawner& spawner) {
        TrafficLightStateManager* light = spawner._trafficLight.Get();
        engine::Collider* stop = light ? light->TrafficLightTrigger() : nullptr;
        if (!stop) {
            return;
        }
        for (const auto& car : spawner._trafficCars) {
            const auto* movement = car ? car->GetComponent<TrafficCarMovement>() : nullptr;
            if (!movement) {
                continue;
            }
            const engine::GameObject& volume = stop->GetGameObject();
            if (!stop->IsTrigger() || !volume.CompareTag(TrafficCarMovement::TRAFFIC_LIGHT_TAG) ||
                !movement->_trafficLayer.Contains(volume.Layer())) {
                ctx.Report(ctx.Source().At(
                    *light, "_trafficLightTrigger",
                    fmt::format(
                        "'{}': the stop volume '{}' must be a trigger tagged \"{}\" on a layer in "
                        "the cars' _trafficLayer ({}), or the cars of '{}' never stop at the red light",
                        light->Name(), volume.Name(), TrafficCarMovement::TRAFFIC_LIGHT_TAG,
                        LayerNames(movement->_trafficLayer), spawner.Name())));
                return;
            }
        }
    });
}

/// Horizontal distance from `p` to the segment from `a` along `dir` (unit, horizontal) for `length`,
/// with the height difference at the nearest point.
float LaneDistance(const glm::vec3& a, const glm::vec3& dir, float length, const glm::vec3& p,
                   float& height) {
    const glm::vec3 d = p - a;
    const float along = std::clamp(d.x * dir.x + d.z * dir.z, 0.0f, length);
    const glm::vec3 nearest = a + dir * along;
    height = std::abs(p.y - nearest.y);
    return std::hypot(p.x - nearest.x, p.z - nearest.z);
}

void CheckLanesCrossTheRoute(SceneCheckContext& ctx) {
    std::vector<VehiclePath> paths;
    bool pathsRead = false;
    ctx.ForEach<TrafficCarSpawner>([&](TrafficCarSpawner& spawner) {
        if (!spawner.GetGameObject().ActiveInHierarchy() || !spawner.Enabled()) {
            return; // a switched-off crossing sends no cars
        }
        float length = 0.0f;
        for (const auto& car : spawner._trafficCars) {
            const auto* movement = car ? car->GetComponent<TrafficCarMovement>() : nullptr;
            if (movement) {
                length = std::max(length, movement->_speed * movement->_lifeTime);
            }
        }
        if (!(length > 0.0f)) {
            return; // no car that moves: nothing crosses, nothing to meet
        }
        length = std::min(length, MAX_LANE);
        if (!pathsRead) {
            paths = VehiclePaths(ctx);
            pathsRead = true;
        }
        const engine::Transform& at = spawner.GetTransform();
        const glm::vec3 origin = at.Position();
        glm::vec3 dir = at.Forward();
        dir.y = 0.0f;
        const float flat = std::hypot(dir.x, dir.z);
        if (!std::isfinite(flat) || !std::isfinite(origin.x + origin.y + origin.z)) {
            ctx.Report(
                ctx.Source().At(spawner, "",
                                fmt::format("'{}': the traffic lane has no finite place or heading (NaN "
                                            "or huge coordinates); fix the spawner's placement",
                                            spawner.Name())));
            return;
        }
        if (flat < 1.0e-4f) {
            ctx.Report(ctx.Source().At(spawner, "",
                                       fmt::format("'{}': the spawner faces straight up or down, so its cars "
                                                   "never drive across the road; turn it to face across it",
                                                   spawner.Name())));
            return;
        }
        dir /= flat;
        // The nearest miss, scored by the larger of its two distances against their bounds.
        float bestScore = std::numeric_limits<float>::infinity(), bestApart = 0.0f, bestHeight = 0.0f;
        std::string bestPath;
        for (const VehiclePath& vp : paths) {
            const float span = std::max(0.0f, vp.path->Length() - vp.from);
            bool met = false;
            ForEachSample(span, ROUTE_STEP, [&](float along) {
                if (met) {
                    return;
                }
                float height = 0.0f;
                const glm::vec3 p = vp.path->GetPointAtDistance(vp.from + along, engine::PathEndMode::Stop);
                const float apart = LaneDistance(origin, dir, length, p, height);
                if (apart <= LANE_REACH && height <= LANE_HEIGHT) {
                    met = true;
                } else if (const float score = std::max(apart / LANE_REACH, height / LANE_HEIGHT);
                           score < bestScore || (score == bestScore && apart < bestApart)) {
                    bestScore = score;
                    bestApart = apart;
                    bestHeight = height;
                    bestPath = vp.path->Name();
                }
            });
            if (met) {
                return;
            }
        }
        TrafficLightStateManager* light = spawner._trafficLight.Get();
        const std::string lightName = light ? light->Name() : std::string("(none)");
        ctx.Report(ctx.Source().At(
            spawner, "",
            bestPath.empty()
                ? fmt::format("'{}': the vehicle is handed no path, so the cars of this lane never meet it",
                              spawner.Name())
                : fmt::format(
                      "'{}': its traffic lane ({:.0f} long from ({:.1f}, {:.1f}) heading ({:.2f}, "
                      "{:.2f})) never meets the vehicle's route: at best it passes {:.1f} beside and "
                      "{:.1f} above or below path '{}' (at most {:g} and {:g}), so the light '{}' holds "
                      "nothing back; turn or move the spawner to cross the road",
                      spawner.Name(), length, origin.x + 0.0f, origin.z + 0.0f, dir.x + 0.0f, dir.z + 0.0f,
                      bestApart, bestHeight, bestPath, LANE_REACH, LANE_HEIGHT, lightName)));
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("traffic stop volumes", CheckStopVolumes);
CLEARWAY_SCENE_CHECK("traffic lanes cross the route", CheckLanesCrossTheRoute);

} // namespace game
