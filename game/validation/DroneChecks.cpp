// A drone sets the vehicle down where its road part lines up with a road mark: the mark snaps the
// flight to a distance along it, so a mark past the flight's end, or one the deck never passes over,
// leaves the vehicle in the air with the wheel doing nothing the player can see.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/spline/SplinePath.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/machines/drone/DroneStateManager.h"

#include <cmath>
#include <fmt/core.h>
#include <limits>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

/// How far beside its mark the deck may stand at the mark's distance along the flight, and how far
/// past the flight's end that distance may lie. The shipped decks stand at most 0.05 beside their
/// marks and one mark sits 0.01 past its flight's end (rounding in the authored distance).
constexpr float MARK_SLACK = 1.0f;
constexpr float PAST_END_SLACK = 0.5f;

/// A drone's flight as the deck follows it: the path, and the deck's offset from the path's point.
struct Flight {
    const DroneStateManager* drone;
    const engine::SplinePath* path;
    glm::vec3 deckOffset;
};

void CheckDroneRoadMarks(SceneCheckContext& ctx) {
    std::vector<Flight> flights;
    ctx.ForEach<DroneStateManager>([&](DroneStateManager& drone) {
        const auto* follower = drone.GetComponent<DronePathFollower>();
        const engine::SplinePath* path = follower ? follower->_path.Get() : nullptr;
        if (!path || !drone.RoadPart() || path->GetGameObject().GetScene() != &ctx.GetScene()) {
            return;
        }
        const glm::vec3 start = path->GetClosestPointOnPath(drone.GetTransform().Position());
        flights.push_back({&drone, path, drone.RoadPart()->Position() - start});
    });
    if (flights.empty()) {
        return;
    }
    ctx.ForEach<DroneRoadTrigger>([&](DroneRoadTrigger& mark) {
        const glm::vec3 at = mark.GetTransform().Position();
        const float along = mark.GetTargetDistance();
        float nearest = std::numeric_limits<float>::infinity();
        const Flight* nearestFlight = nullptr;
        for (const Flight& f : flights) {
            const glm::vec3 deck =
                f.path->GetPointAtDistance(along, engine::PathEndMode::Stop) + f.deckOffset;
            const float off = glm::length(glm::vec2(deck.x - at.x, deck.z - at.z));
            if (std::isfinite(off) && off < nearest) {
                nearest = off;
                nearestFlight = &f;
            }
        }
        if (!nearestFlight) {
            ctx.Report(ctx.Source().At(
                mark, "_targetDistance",
                fmt::format(
                    "'{}': no drone's deck has a finite place at the mark's _targetDistance {:g} (NaN "
                    "or huge coordinates); fix the flight path's points",
                    mark.Name(), along)));
            return;
        }
        const float length = nearestFlight->path->Length();
        if (!(along <= length + PAST_END_SLACK) || along < 0.0f) {
            ctx.Report(ctx.Source().At(
                mark, "_targetDistance",
                fmt::format(
                    "'{}': DroneRoadTrigger._targetDistance {:.1f} lies outside the flight '{}' (0 to "
                    "{:.1f}), so the drone never lines up with the mark; set it to the distance along "
                    "the flight where the deck is over the mark",
                    mark.Name(), along, nearestFlight->path->Name(), length)));
        } else if (nearest > MARK_SLACK) {
            ctx.Report(ctx.Source().At(
                mark, "_targetDistance",
                fmt::format("'{}': at _targetDistance {:.1f} along the flight '{}' the deck of '{}' stands "
                            "{:.1f} beside the mark (at most {:g}), so the vehicle is set down off the road; "
                            "move the mark under the flight or fix _targetDistance",
                            mark.Name(), along, nearestFlight->path->Name(), nearestFlight->drone->Name(),
                            nearest, MARK_SLACK)));
        }
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("drone road marks on the flight", CheckDroneRoadMarks);

} // namespace game
