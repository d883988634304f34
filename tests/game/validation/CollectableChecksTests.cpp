// Level checks of collectables the vehicle can reach.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

class CollectableChecksTest : public LevelChecksTest {};

TEST_P(CollectableChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectableChecksTest,
    ::testing::Values(
        CheckCase{"CollectableBesideTheRoad",
                  {{2, CoinAt("[4, 1, 10]", "Coin")}},
                  {R"(/objects/2: 'Coin': out of the vehicle's reach: .*path 'Path' passes 4\.1 from it)"}},
        CheckCase{"CollectableAboveTheVehicle",
                  {{2, R"({"name": "Coin", "transform": {"position": [0, 3, 10]}, "components": [
                       {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.5},
                       {"type": "Collectable", "_collectableSO": {"asset": "data/Coin"}}]})"}},
                  {R"('Coin': out of the vehicle's reach)"}},
        // The drone carries the vehicle from where its enter trigger stops it along the whole flight:
        // a coin on the flight is collected, one beside the carried vehicle is not.
        CheckCase{"CollectableOnTheDronesFlight",
                  {{6, DRONE_FLYING_EAST}, {7, FLIGHT_EAST}, {8, CoinAt("[14, 1, 0]", "FlightCoin")}},
                  {}},
        CheckCase{"CollectableBesideTheDronesFlight",
                  {{6, DRONE_FLYING_EAST}, {7, FLIGHT_EAST}, {8, CoinAt("[14, 1, 4]", "FlightCoin")}},
                  {R"(/objects/8: 'FlightCoin': out of the vehicle's reach)"}},
        // Carried by the crane the vehicle meets a coin on the circle its claw swings, across the road
        // as well as behind the crane; one inside that circle it never meets.
        CheckCase{"CollectablesOnTheCranesSwing",
                  {{1, PICKABLE_CAR},
                   {2, CoinAt("[8, 4, 16]", "Coin")},
                   {6, CRANE_BESIDE_THE_ROAD},
                   {7, CoinAt("[14, 4, 10]", "CoinBehind")},
                   {8, DROP_OFF_ON_THE_SWING}},
                  {}},
        CheckCase{
            "CollectableInsideTheCranesSwing",
            {{1, PICKABLE_CAR},
             {2, CoinAt("[8, 4, 13]", "Coin")},
             {6, CRANE_BESIDE_THE_ROAD},
             {7, DROP_OFF_ON_THE_SWING}},
            {R"(/objects/2: 'Coin': out of the vehicle's reach: .*under a crane's claw \(path 'Path' passes )"}},
        // Without a pickable vehicle the crane carries nothing, so its circle reaches no coin.
        CheckCase{"CollectableOnTheSwingOfACraneThatCannotPickTheVehicle",
                  {{2, CoinAt("[8, 4, 16]", "Coin")}, {6, CRANE_BESIDE_THE_ROAD}, {7, DROP_OFF_ON_THE_SWING}},
                  {R"(/objects/2: 'Coin': out of the vehicle's reach)"}}),
    CaseName);

} // namespace
} // namespace level_checks
