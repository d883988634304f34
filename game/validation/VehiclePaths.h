#pragma once

#include "engine/content/SceneChecks.h"
#include "engine/spline/SplinePath.h"

#include <vector>

namespace game {

/// A path the vehicle can be handed, with the component that hands it (where problems are placed)
/// and the distance from which it is driven.
struct VehiclePath {
    engine::SplinePath* path;
    const engine::Component* owner;
    float from;
    const char* field; // the owner's field that hands the path
};

/// Every path the scene can hand the vehicle (its follower's, the path triggers', the drones' and
/// cranes' drop-off paths, a ramp's jump, flat and landing paths), each once, for the level checks
/// that follow the route.
std::vector<VehiclePath> VehiclePaths(engine::SceneCheckContext& ctx);

} // namespace game
