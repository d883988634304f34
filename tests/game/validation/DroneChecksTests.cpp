// Level checks of drone marks under the flight.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Checks that a road mark agrees with the drone's flight, both in where it stands and in the
// distance it gives. The cases share the same drone and flight and change one value of the mark at
// a time, so the expected problem has a single cause. An empty list of patterns means that the
// level must pass.
class DroneChecksTest : public LevelChecksTest {};

TEST_P(DroneChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

// The flight runs east along z 0 for 20.0, so at distance 15 the deck is over x 15, z 0, just
// where the first mark stands. Moving the mark to z 6 puts it 6.0 beside the deck, over the limit
// of 1. The last mark is back under the flight, but its distance of 40 lies beyond the flight's
// end, which gets a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroneChecksTest,
    ::testing::Values(
        // The drone's deck lines up with its mark at the mark's distance along the flight.
        CheckCase{"DroneMarkUnderTheFlight",
                  {{6, DRONE_FLYING_EAST},
                   {7, FLIGHT_EAST},
                   {8, R"({"name": "Mark", "transform": {"position": [15, 0.5, 0]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 15}]})"}},
                  {}},
        CheckCase{
            "DroneMarkBesideTheFlight",
            {{6, DRONE_FLYING_EAST},
             {7, FLIGHT_EAST},
             {8, R"({"name": "Mark", "transform": {"position": [15, 0.5, 6]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 15}]})"}},
            {R"(/objects/8/components/1/_targetDistance: 'Mark': at _targetDistance 15\.0 along the flight )"
             R"('Flight' the deck of 'Drone' stands 6\.0 beside the mark \(at most 1\), so the vehicle is )"
             R"(set down off the road; move the mark under the flight or fix _targetDistance)"}},
        CheckCase{
            "DroneMarkPastTheFlightsEnd",
            {{6, DRONE_FLYING_EAST},
             {7, FLIGHT_EAST},
             {8, R"({"name": "Mark", "transform": {"position": [15, 0.5, 0]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 40}]})"}},
            {R"(/objects/8/components/1/_targetDistance: 'Mark': DroneRoadTrigger\._targetDistance 40\.0 )"
             R"(lies outside the flight 'Flight' \(0 to 20\.0\), so the drone never lines up with the mark)"}}),
    CaseName);

} // namespace
} // namespace level_checks
