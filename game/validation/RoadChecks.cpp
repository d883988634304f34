// Every stretch of a path the vehicle can be handed has road under its road check, or is marked as
// a gap on purpose: anywhere else the vehicle finds no road and the level fails there.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplinePath.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/validation/CheckSupport.h"
#include "game/validation/RoadGap.h"
#include "game/validation/VehiclePaths.h"

#include <algorithm>
#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

using engine::SceneCheckContext;

/// Distance between two samples along a path for the road check.
constexpr float ROAD_STEP = 0.5f;

void CheckRoadUnderPaths(SceneCheckContext& ctx) {
    std::vector<const RoadGap*> gaps;
    ctx.ForEach<RoadGap>([&](RoadGap& gap) { gaps.push_back(&gap); });
    std::vector<VehiclePath> paths = VehiclePaths(ctx);
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& follower) {
        const PlayerRaycast* raycast = follower.GetComponent<PlayerRaycast>();
        if (!raycast) {
            return;
        }
        // Where the road check's ray starts, in the vehicle's own frame (the follower places the
        // vehicle at the path's point with the path's rotation).
        const engine::Transform& vehicle = follower.GetTransform();
        glm::vec3 origin = raycast->_raycastPoint ? raycast->_raycastPoint->Position() : vehicle.Position();
        glm::vec3 offset = glm::inverse(vehicle.Rotation()) * (origin - vehicle.Position());
        for (const VehiclePath& vp : paths) {
            const float length = vp.path->Length();
            const float span = std::max(0.0f, length - vp.from);
            bool open = false;
            float start = 0.0f, last = 0.0f;
            glm::vec3 where{0.0f};
            auto report = [&](float end) {
                ctx.Report(ctx.Source().At(
                    *vp.owner, vp.field,
                    fmt::format(
                        "'{}': no road on layer {} within {:g} below the vehicle's road check from {:.1f} "
                        "to {:.1f} along path '{}' (near {:.1f}, {:.1f}, {:.1f}), so the level fails "
                        "there; add road or mark the gap with a RoadGap",
                        vp.owner->Name(), LayerNames(raycast->_pathLayer), raycast->_rayDistance, start, end,
                        vp.path->Name(), where.x + 0.0f, where.y + 0.0f, where.z + 0.0f)));
            };
            ForEachSample(span, ROAD_STEP, [&](float along) {
                const float d = vp.from + along;
                glm::vec3 position;
                glm::quat rotation;
                vp.path->GetPoseAtDistance(d, engine::PathEndMode::Stop, position, rotation);
                // The gap excepts the places where the road check looks for road, which is ahead
                // of the vehicle's centre, not the centre itself.
                const glm::vec3 rayOrigin = position + rotation * offset;
                bool road = std::any_of(gaps.begin(), gaps.end(),
                                        [&](const RoadGap* g) { return g->Contains(rayOrigin); });
                if (!road) {
                    engine::RaycastHit hit;
                    road = engine::Physics::Raycast(rayOrigin, glm::vec3(0, -1, 0), raycast->_rayDistance,
                                                    raycast->_pathLayer, hit);
                }
                if (!road && !open) {
                    open = true;
                    start = d;
                    where = position;
                }
                if (road && open) {
                    open = false;
                    report(last);
                }
                last = d;
            });
            if (open) {
                report(length);
            }
        }
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("road under the paths", CheckRoadUnderPaths);

} // namespace game
