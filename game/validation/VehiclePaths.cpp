/*
 * Walks the scene's components that can hand the vehicle a path and collects those paths into one
 * list for the route checks. References that are not set drop out, and a path named more than once
 * is merged into its first entry. The order of the visits therefore decides which component is
 * recorded as the owner.
 */
#include "game/validation/VehiclePaths.h"

#include "game/machines/crane/CraneDropOffTrigger.h"
#include "game/machines/drone/DroneExitTrigger.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/obstacles/common/PathTrigger.h"
#include "game/obstacles/ramp/RampEndTrigger.h"
#include "game/obstacles/ramp/RampStartTrigger.h"
#include "game/player/PlayerPathFollower.h"

#include <algorithm>

namespace game {

std::vector<VehiclePath> VehiclePaths(engine::SceneCheckContext& ctx) {
    std::vector<VehiclePath> paths;
    auto add = [&](engine::SplinePath* path, const engine::Component& owner, float from,
                   const char* field = "_path") {
        if (!path) {
            return;
        }
        // A repeat lowers the start but keeps the first owner and field: a follower starting at 12
        // and a PathTrigger at 0 on the same path leave one entry, owned by the follower, from 0.
        for (VehiclePath& p : paths) {
            if (p.path == path) {
                p.from = std::min(p.from, from);
                return;
            }
        }
        paths.push_back({path, &owner, from, field});
    };
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& f) {
        // The vehicle starts at the path's point closest to it and, stopping at the end, never drives
        // the stretch behind that (road there may run off the screen or not exist at all).
        engine::SplinePath* path = f._path.Get();
        // With any other end mode the stretch behind the start can still be driven, so the whole
        // path counts from 0.
        float start = path && f._endOfPathInstruction == engine::PathEndMode::Stop
                          ? path->GetClosestDistanceAlongPath(f.GetTransform().Position())
                          : 0.0f;
        add(path, f, start);
    });
    ctx.ForEach<PathTrigger>([&](PathTrigger& t) { add(t._path.Get(), t, 0.0f); });
    ctx.ForEach<DroneExitTrigger>([&](DroneExitTrigger& t) { add(t._path.Get(), t, 0.0f); });
    ctx.ForEach<DroneStateManager>([&](DroneStateManager& d) { add(d._path.Get(), d, 0.0f); });
    ctx.ForEach<CraneDropOffTrigger>([&](CraneDropOffTrigger& t) { add(t._path.Get(), t, 0.0f); });
    ctx.ForEach<RampStartTrigger>([&](RampStartTrigger& t) {
        add(t._jumpPath.Get(), t, 0.0f, "_jumpPath");
        add(t._flatPath.Get(), t, 0.0f, "_flatPath");
    });
    ctx.ForEach<RampEndTrigger>([&](RampEndTrigger& t) { add(t._landPath.Get(), t, 0.0f, "_landPath"); });
    return paths;
}

} // namespace game
