/*
 * Checks the content validator end to end: levels are assembled from JSON text, written to a
 * temporary folder and validated, and the reported problems are compared with the expected ones.
 * Each table case starts from one small working level and changes a few of its objects, so a
 * reported problem comes from the change alone. The fixture switches console logging off around a
 * case, writes the files and validates them, and the test body then matches patterns against the
 * problems in their order. Two plain tests at the end bypass that level: one feeds several broken
 * files, the other the game's own assets folder.
 */
#include "engine/content/ContentValidator.h"
#include "engine/log/Log.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <ostream>
#include <regex>

using namespace engine;
using testing_support::TempDir;

namespace {

/// A coin the vehicle collects when it passes through it.
std::string CoinAt(const std::string& position, const std::string& name) {
    // Both arguments are pasted into the JSON unescaped: `position` has to be the text of a
    // three-number array such as [0, 1, 10], and `name` must hold no quote or backslash. The
    // radius of 0.9 decides which coins are in reach. A coin at [4, 1, 10] lies sqrt(16 + 1),
    // about 4.1, from the path, while the vehicle's box reaches 0.9 sideways and the coin 0.9
    // more, so it is missed.
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + position + R"(}, "components": [
     {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.9},
     {"type": "Collectable", "_collectableSO": {"asset": "data/Coin"}}]})";
}

/// The objects of a small working level, by index; a case replaces some and adds others.
std::vector<std::string> GoodLevel() {
    // Cases rely on there being exactly six objects: index 6 is the first that adds one, and
    // expected paths such as /objects/6 count from here, so a seventh entry would be overwritten
    // by those cases. Names matter as well, because references such as Road/Path, Shop and Bridge
    // use them. The slab spans z -2 to 22 with its top at 0, so the ray point, 0.6 ahead of the
    // vehicle, still finds road when the vehicle is at the path's end, at z 20.6.
    return {
        // 0: the road: a path over a slab on the road layer
        R"({"name": "Road", "children": [
             {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
             {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 10]},
              "components": [{"type": "BoxCollider", "_size": [4, 0.5, 24]}]}]})",
        // 1: the vehicle, with its road check's ray point ahead of its centre
        R"({"name": "Car", "layer": "Vehicle", "components": [
             {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
             {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
             {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
              "_pathLayer": ["Path"]}],
            "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})",
        // 2: a coin on the road
        CoinAt("[0, 1, 10]", "Coin"),
        // 3: the establishment
        R"({"name": "Shop", "transform": {"position": [0, 0, 22]}, "components": [
             {"type": "Animator"},
             {"type": "Hospital", "_establishmentSO": {"asset": "data/Shop"}, "_animator": {"ref": "Shop"}}]})",
        // 4: the finish
        R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
              "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})",
        // 5: a bridge with its brake
        R"({"name": "Bridge", "transform": {"position": [0, 0, 12]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
            "children": [{"name": "Brake", "transform": {"position": [0, 1, -3]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})",
    };
}

// One row of the table: what to change in the working level and what the validator must then say.
// An empty `replace` tests the level as it stands, and an empty `expected` demands silence, which
// is how the rows for permitted layouts, such as a gap marked with a RoadGap, are written.
struct CheckCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // The number of an added object is settled by the order of the entries, not by the index
    // written: with six objects in the level, 99 lands at 6. The fail tip cases, which use 99,
    // therefore match /objects/\d+ instead of a fixed number.
    std::vector<std::pair<size_t, std::string>> replace; // index → object; an index past the end adds
    // Searched for inside the problem text, not matched against the whole of it, so a pattern may
    // stop early. Literal brackets need a backslash: \(Traffic\) looks for the brackets, while
    // (Traffic) would be a group that matches the bare word. An unescaped dot accepts any
    // character.
    std::vector<const char*> expected;                   // one regex per problem, in order
};

// Test listings and failures show the case's name rather than the bytes of its fields.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest builds a new fixture object for each case, so `dir` and the files written through it
// belong to one case. `Validate` does the setting up and returns the result without judging it;
// the comparison is left to the test body.
class LevelChecksTest : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // GoogleTest calls this even when the ASSERT in the body has ended the test early, so later
    // tests get their console output back. It switches the console on without regard to its state
    // before the case.
    void TearDown() override { Log::SetConsoleEnabled(true); }

    /// Writes the level (with a case's changes) and the files it needs, then validates the folder.
    ContentValidation Validate(const CheckCase& c) {
        std::vector<std::string> objects = GoodLevel();
        // Entries are applied in the order written, and the list may grow between them. For
        // indices 6 and 7 on the six-object level, the first is appended and makes seven, then the
        // second is appended as number 7. Written the other way round, the entry marked 7 would be
        // appended as number 6, and the one marked 6 would then replace it.
        for (auto& [index, object] : c.replace) {
            // Compared with the current size, not the original six, so an entry can also overwrite
            // an object that an earlier entry added.
            if (index < objects.size()) {
                // The whole object goes, children and components included; nothing is merged. A
                // replacement therefore repeats what it wants to keep, as the finish line cases do
                // with their collider and confetti.
                objects[index] = object;
            } else {
                objects.push_back(object);
            }
        }
        std::string scene = "{\"objects\": [\n";
        for (size_t i = 0; i < objects.size(); ++i) {
            // The separator goes before each object except the first, since JSON allows no comma
            // after the last. Both arms of the conditional decay to const char*, and adding the
            // std::string on the right is what makes the sum a string.
            scene += (i ? ",\n" : "") + objects[i];
        }
        // Objects and fields name their layers, and this table ties those names to numbers. The
        // road cases turn on them: the slab sits on Path, the same name the vehicle's _pathLayer
        // lists, and a slab left off that layer counts as no road from 0.0 to 20.0.
        dir.Write("project.json", R"({"layers": {"8": "Path", "9": "Vehicle", "11": "Traffic"}})");
        // The car listed by the spawner in StopVolumeTheCarsCannotSee. Its _trafficLayer holds
        // Traffic alone, and the stop volume in that case has the right tag and is a trigger but
        // names no layer, so the layer is the one thing left to report.
        dir.Write("prefabs/Car.prefab.json", R"({"name": "Car", "tag": "TrafficCar", "components": [
                      {"type": "TrafficCarMovement", "_raycastPoint": {"ref": "."}, "_trafficLayer": ["Traffic"]}]})");
        // Names the scene to validate. The path has to agree with the scene file written at the
        // end of this method, and its file name with the Level.scene.json in the location pattern
        // of the test.
        dir.Write("build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
        // Asset references leave out the ending: data/Coin in `CoinAt` means this file,
        // data/Coin.asset.json, and prefabs/Confetti means the .prefab.json file of that name.
        // Renaming a file here means changing the references to it in the level and the cases.
        dir.Write("data/Coin.asset.json", R"({"type": "CollectableSO", "value": 10})");
        // The offset puts a picked vehicle 2 below the claw. With the claw at height 5 its origin
        // hangs at 3 and its box, centred 1 higher and 1.6 tall, covers 3.2 to 4.8, so the coins
        // of the crane cases, at height 4, are level with the middle of it.
        dir.Write("data/Hang.asset.json", R"({"type": "PickableSettingsSO", "_heightOffset": -2})");
        dir.Write("data/Shop.asset.json", R"({"type": "EstablishmentSO", "fee": 100})");
        // Serves two purposes: it is the finish line's confetti, and the prefab of both vehicles
        // below.
        dir.Write("prefabs/Confetti.prefab.json", R"({"name": "Confetti"})");
        // Van and Bus have the same content and differ by file name alone, which is the name the
        // expected messages use. In VehicleListedTwiceInAClass the list runs Van, Bus, Van, so
        // entry 2 is reported as a repeat of entry 0, and Bus between them goes unreported.
        dir.Write("data/Van.asset.json",
                  R"({"type": "VehicleSO", "vehiclePrefab": {"asset": "prefabs/Confetti"}})");
        // The second vehicle lets VehicleClassWithTwoRecords give each record its own vehicle, so
        // that the repeated class is the only mistake in it.
        dir.Write("data/Bus.asset.json",
                  R"({"type": "VehicleSO", "vehiclePrefab": {"asset": "prefabs/Confetti"}})");
        dir.Write("data/Vans.asset.json", R"({"type": "VehicleClassSO"})");
        // A bridge with both parts set that lives in a prefab instead of the scene.
        // BrakeAtThePrefabAsset points its brake here: the reference leads to a
        // BridgeStateManager, so what the validator must object to is that the bridge is not one
        // of this scene.
        dir.Write("prefabs/Bridge.prefab.json",
                  R"({"name": "Bridge", "components": [{"type": "BridgeStateManager",
                      "_leftPart": {"ref": "."}, "_rightPart": {"ref": "."}}]})");
        dir.Write("scenes/Level.scene.json", scene + "\n]}");
        // Has to come after the writes, because the validator is given the folder alone and takes
        // everything else from the files in it.
        return ValidateContent(dir.Path());
    }
    // A member, not a local of `Validate`, so the folder object outlives that call and lasts while
    // the test compares the result.
    TempDir dir;
};

// Runs once for each row of the table. Problems are compared position by position, so the rows
// depend on the order in which the validator reports; a check moved ahead of another can fail a
// row that has two or three patterns. `ExpectProblems` in the shared LevelCheckFixture.h is more
// lenient and accepts them in any order.
TEST_P(LevelChecksTest, ReportsEachWiringMistakeAtItsPlace) {
    const CheckCase& c = GetParam();
    ContentValidation result = Validate(c);
    // Gathers the whole list for the count check below: when the number is wrong, the surplus or
    // absent problem is found only by reading them all.
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    // ASSERT, not EXPECT: the loop indexes `result.problems` by the length of `expected`, so with
    // fewer problems than patterns it would read past the end. The count also catches surplus
    // problems, which the loop alone would pass over; for a row with no patterns it is the whole
    // test.
    ASSERT_EQ(result.problems.size(), c.expected.size()) << all;
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // A pattern can leave digits open. In FinishLineAtTheMapsCorner the nearest point of the
        // path is its start, so the finish stands 99999 times the square root of 2, about
        // 141419.9, beside it; 14141\d\.\d fixes the leading digits and lets rounding move the
        // last ones.
        EXPECT_TRUE(std::regex_search(result.problems[i], std::regex(c.expected[i]))) << result.problems[i];
        // Whatever the row's own pattern says, each problem must carry a line, a column and a path
        // into the objects array of the level. This catches a problem that is worded correctly but
        // placed in another file, such as a prefab.
        EXPECT_TRUE(
            std::regex_search(result.problems[i], std::regex(R"(Level\.scene\.json:\d+:\d+: /objects/\d)")))
            << "placed at an authored object: " << result.problems[i];
    }
}

// Bits of objects the cases share.
const char* CAR_ON_ROAD_WITH_DETOUR_TRIGGER =
    R"({"name": "Turn", "transform": {"position": [0, 1, 5]}, "components": [
     {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
     {"type": "PathTrigger", "_path": {"ref": "Detour"}}]})";

// A drone beside the road whose flight runs east, away from it; its enter trigger stops the vehicle
// with its centre over the drone.
const char* DRONE_FLYING_EAST =
    R"({"name": "Drone", "transform": {"position": [10, 0, 0]}, "components": [
     {"type": "DronePathFollower", "_path": {"ref": "Flight"}},
     {"type": "DroneStateManager", "_enteringRoadBar": {"ref": "Drone/Deck"}, "_exitingRoadBar": {"ref": "Drone/Deck"},
      "_roadPart": {"ref": "Drone/Deck"}, "_path": {"ref": "Road/Path"}, "_driveOffPath": {"ref": "Road/Path"}}],
     "children": [
      {"name": "Deck"},
      {"name": "EnterTrigger", "transform": {"position": [0, 1, 2]}, "components": [
       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 0.4]},
       {"type": "DroneEnterTrigger", "_drone": {"ref": "Drone"}}]}]})";
// The object has no transform, so the points are world positions: the flight starts at the drone's
// x of 10 and is 20 long. A mark with _targetDistance 15 is thus met at x 25; standing there at z
// 0 it lines up, at z 6 it is 6.0 beside. A distance of 40 lies outside 0 to 20.0. Moving the
// drone means moving these points with it.
const char* FLIGHT_EAST =
    R"({"name": "Flight", "components": [{"type": "SplinePath", "_points": [[10, 0, 0], [30, 0, 0]]}]})";

// A vehicle a crane can pick (it hangs 2 below the claw), and a crane beside the road at x 8 whose
// claw hangs 6 out along its arm, over z 16 before it swings.
const char* PICKABLE_CAR = R"({"name": "Car", "layer": "Vehicle", "components": [
     {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
     {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
     {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5, "_pathLayer": ["Path"]},
     {"type": "PickableSetting", "_pickableSettingsSo": {"asset": "data/Hang"}}],
    "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})";
// Seen from above, the claw swings on a circle of radius 6 round x 8, z 10, through x 8, z 16 and
// x 14, z 10, where the reachable coins lie. A coin at x 8, z 13 is only 3 from the tower and is
// missed. The drop-off zone at x 30 lies 22 from the tower, so 16 off the circle; taking away 1.4,
// half the diagonal of its 2 by 2 box, gives the 14.6 of the message.
const char* CRANE_BESIDE_THE_ROAD =
    R"({"name": "Crane", "transform": {"position": [8, 0, 10]}, "components": [
     {"type": "CraneStateManager", "_raycastPoint": {"ref": "Crane/Claw"}, "_clawBar": {"ref": "Crane/Claw"},
      "_claw": {"ref": "Crane/Claw"}, "_craneClawAnimation": {"ref": "Crane/Claw"},
      "_craneClawVisualEffect": {"ref": "Crane/Claw"}}],
    "children": [{"name": "Claw", "transform": {"position": [0, 5, 6]}, "components": [
     {"type": "Animator"}, {"type": "CraneClawAnimation", "_animator": {"ref": "Crane/Claw"}},
     {"type": "MeshFilter"}, {"type": "CraneClawVisualEffect", "_viewMeshFilter": {"ref": "Crane/Claw"}}]}]})";

// A drop-off zone on the circle the crane's claw swings, off the road.
const char* DROP_OFF_ON_THE_SWING =
    R"({"name": "DropOff", "transform": {"position": [8, 0.5, 16]}, "components": [
     {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
     {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})";

// Several rows sit on either side of a limit. A finish line may stand 8 before the path's end: at
// z 19 it is 1 before the end at 20 and passes, at z 4 it is 16 before and is reported. A road
// ending at z 16 is reported from 15.5, because the ray point looks 0.6 ahead and runs off it past
// 15.4. Long patterns are split into adjacent raw strings that the compiler joins, so a stray
// comma between two pieces would add an expected problem. The closing lambda names each test after
// its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChecksTest,
    ::testing::Values(
        CheckCase{"WorkingLevel", {}, {}},
        CheckCase{
            "RampJumpPathOffTheRoadWithoutARoadGap",
            {{6, R"({"name": "Ramp", "components": [
                       {"type": "Animator"},
                       {"type": "RampStateManager", "_animator": {"ref": "Ramp"}, "_rampDirectionalArrowGroup": {"ref": "Ramp/Arrows"}}],
                      "children": [
                       {"name": "Arrows", "components": [{"type": "RampDirectionalArrowGroup"}]},
                       {"name": "Jump", "components": [{"type": "SplinePath", "_points": [[0, 0, 2], [6, 0, 4], [0, 0, 6]]}]},
                       {"name": "Start", "transform": {"position": [0, 1, 2]}, "components": [
                        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                        {"type": "RampStartTrigger", "_ramp": {"ref": "Ramp"}, "_jumpPath": {"ref": "Ramp/Jump"},
                         "_flatPath": {"ref": "Road/Path"}}]},
                       {"name": "End", "components": [
                        {"type": "RampEndTrigger", "_ramp": {"ref": "Ramp"}, "_landPath": {"ref": "Road/Path"}}]}]})"}},
            {R"(/objects/6/children/3/components/0: 'End': RampEndTrigger has no trigger collider)",
             R"(/objects/6/children/2/components/1/_jumpPath: 'Start': no road on layer Path .* along path 'Jump')"}},
        CheckCase{
            "HintsTooLongOrEmpty",
            {{6, R"({"name": "Hint", "components": [
                       {"type": "HintText", "_title": "Lower the bridge when you stop at the river",
                        "_line": "", "_titleText": {"ref": "Hint/Title"}, "_lineText": {"ref": "Hint/Title"}}],
                      "children": [{"name": "Title", "components": [{"type": "Text"}]}]})"},
             {7, R"({"name": "Fine", "components": [
                       {"type": "HintText", "_title": "Lower the bridge", "_line": "Press the button at the river",
                        "_titleText": {"ref": "Hint/Title"}, "_lineText": {"ref": "Hint/Title"}}]})"}},
            {R"(/objects/6/components/0/_title: 'Hint': the hint's title has 43 characters, more than 28)",
             R"(/objects/6/components/0/_line: 'Hint': the hint's line is empty)"}},
        CheckCase{
            "StopVolumeTheCarsCannotSee",
            {{6, R"({"name": "Light", "components": [
                       {"type": "MeshFilter", "_primitive": "Box"}, {"type": "MeshRenderer", "_materials": [null]},
                       {"type": "TrafficLightStateManager", "_trafficLightRenderer": {"ref": "Light"},
                        "_trafficLightTrigger": {"ref": "Light/Stop"}}],
                      "children": [
                       {"name": "Stop", "tag": "TrafficLight", "components": [{"type": "BoxCollider", "_isTrigger": true}]},
                       {"name": "Spawner", "components": [{"type": "TrafficCarSpawner", "_trafficLight": {"ref": "Light"},
                        "_trafficCars": [{"asset": "prefabs/Car"}]}]}]})"}},
            {R"(/objects/6/components/2/_trafficLightTrigger: 'Light': the stop volume 'Stop' must be a trigger )"
             R"(tagged "TrafficLight" on a layer in the cars' _trafficLayer \(Traffic\))"}},
        CheckCase{
            "FinishAtObjectWithoutEstablishment",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Road"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1/_establishmentObject: 'Finish': FinishLineEndTrigger\._establishmentObject )"
             R"('Road' has no establishment component \(Hospital, Prison\))"}},
        CheckCase{
            "SecondFinishLine",
            {{6, R"({"name": "OldFinish", "transform": {"position": [0, 1, 20]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/6/components/1: 'OldFinish': a second finish line in the level \(the first is 'Finish'\))"}},
        CheckCase{
            "InactiveFinishLine",
            {{4, R"({"name": "Finish", "active": false, "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line is inactive, so the vehicle reaches the end )"
             R"(and the level never completes; set "active": true)"}},
        CheckCase{
            "DisabledFinishLineBesideALiveOne",
            // The live one is the level's only finish: the switched-off one is named, not counted twice.
            {{6, R"({"name": "OldFinish", "transform": {"position": [0, 1, 20]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "enabled": false, "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/6/components/1: 'OldFinish': the finish line is inactive)"}},
        CheckCase{
            "InactiveFinishStartTrigger",
            {{6, R"({"name": "Doors", "transform": {"position": [0, 1, 16]}, "children": [
                       {"name": "Start", "active": false, "components": [
                        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                        {"type": "FinishLineStartTrigger", "_establishmentObject": {"ref": "Shop"}}]}]})"}},
            {R"(/objects/6/children/0/components/1: 'Start': the FinishLineStartTrigger is inactive, so the )"
             R"(establishment's doors never open)"}},
        CheckCase{
            "FinishLineFarBeforeTheRouteEnds",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 4]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line stands 0\.0 beside and 16\.0 before the end of )"
             R"(path 'Path' \(at most 3 beside and 8 before\), so the vehicle stops without meeting it; move the )"
             R"(establishment to the end of the vehicle's route)"}},
        CheckCase{"FinishLineBesideTheRoad",
                  {{4, R"({"name": "Finish", "transform": {"position": [9, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
                  {R"('Finish': the finish line stands 9\.0 beside and 1\.0 before the end of path 'Path')"}},
        CheckCase{
            "FinishLineAtTheMapsCorner",
            {{4, R"({"name": "Finish", "transform": {"position": [99999, 1, -99999]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line stands 14141\d\.\d beside and 20\.0 before the )"
             R"(end of path 'Path')"}},
        CheckCase{
            "BrakeFarFromItsBridge",
            {{5, R"({"name": "Bridge", "transform": {"position": [0, 0, 30]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
            "children": [{"name": "Brake", "transform": {"position": [0, 1, -25]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})"}},
            {R"(/objects/5/children/0/components/1: 'Brake': the BridgeTrigger stands 25\.0 from its _bridge )"
             R"('Bridge' \(at most 12\), so the vehicle is held where nothing is to be worked; move the brake )"}},
        CheckCase{
            "BrakeAndBridgeAtOppositeEdgesOfTheMap",
            {{5, R"({"name": "Bridge", "transform": {"position": [99999, 0, 99999]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}]})"},
             {6, R"({"name": "Brake", "transform": {"position": [-99999, 1, -99999]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]})"}},
            {R"(/objects/6/components/1: 'Brake': the BridgeTrigger stands 28283\d\.\d from its _bridge 'Bridge')"}},
        CheckCase{"NoFinishLine",
                  {{4, R"({"name": "Finish"})"}},
                  {R"(/objects/1/components/1: 'Car': the level has no finish line, so it never completes)"}},
        CheckCase{
            "RoadEndsBeforeThePath",
            {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 8]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 16]}]}]})"}},
            {R"(/objects/1/components/1/_path: 'Car': no road on layer Path within 5 below the vehicle's road )"
             R"(check from 15\.5 to 20\.0 along path 'Path')"}},
        CheckCase{"RoadOnAnotherLayer",
                  {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "transform": {"position": [0, -0.25, 10]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 24]}]}]})"}},
                  {R"('Car': no road on layer Path .* from 0\.0 to 20\.0)"}},
        CheckCase{
            "NoRoadBehindWhereTheVehicleStarts",
            {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 14]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 20]}]}]})"},
             {1, R"({"name": "Car", "layer": "Vehicle", "transform": {"position": [0, 0, 5]}, "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
                        "_pathLayer": ["Path"]}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})"}},
            {}},
        CheckCase{"GapMarkedWithARoadGap",
                  {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 8]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 16]}]},
                       {"name": "Gap", "transform": {"position": [0, 0, 18]},
                        "components": [{"type": "RoadGap", "_size": [4, 4, 6]}]}]})"}},
                  {}},
        CheckCase{"GapWhereTheRoadCheckLooksAheadOfTheVehicle",
                  {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Near", "layer": "Path", "transform": {"position": [0, -0.25, 5]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 10]}]},
                       {"name": "Far", "layer": "Path", "transform": {"position": [0, -0.25, 20]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 4]}]},
                       {"name": "Gap", "transform": {"position": [0, 0, 14]},
                        "components": [{"type": "RoadGap", "_size": [4, 4, 8]}]}]})"},
                   {1, R"({"name": "Car", "layer": "Vehicle", "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
                        "_pathLayer": ["Path"]}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 2]}}]})"}},
                  {}},
        CheckCase{
            "PathTriggerHandsAPathWithoutRoad",
            {{6, CAR_ON_ROAD_WITH_DETOUR_TRIGGER},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 5], [20, 0, 5]]}]})"}},
            {R"(/objects/6/components/1/_path: 'Turn': no road on layer Path .* along path 'Detour')"}},
        CheckCase{
            "DroneExitTriggerHandsAPathWithoutRoad",
            {{6, R"({"name": "ExitGate", "transform": {"position": [0, 1, 5]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "DroneExitTrigger", "_path": {"ref": "Detour"}}]})"},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 5], [20, 0, 5]]}]})"}},
            {R"(/objects/6/components/1/_path: 'ExitGate': no road on layer Path .* along path 'Detour')"}},
        CheckCase{
            "DroneRoadMarkWithoutTriggerCollider",
            {{6,
              R"({"name": "Mark", "components": [{"type": "BoxCollider"}, {"type": "DroneRoadTrigger"}]})"}},
            {R"(/objects/6/components/1: 'Mark': DroneRoadTrigger has no trigger collider on its object)"}},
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
                  {{6, DRONE_FLYING_EAST}, {7, FLIGHT_EAST}, {8, CoinAt("[24, 1, 0]", "FlightCoin")}},
                  {}},
        // The drone's deck lines up with its mark at the mark's distance along the flight.
        CheckCase{"DroneMarkUnderTheFlight",
                  {{6, DRONE_FLYING_EAST},
                   {7, FLIGHT_EAST},
                   {8, R"({"name": "Mark", "transform": {"position": [25, 0.5, 0]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 15}]})"}},
                  {}},
        CheckCase{
            "DroneMarkBesideTheFlight",
            {{6, DRONE_FLYING_EAST},
             {7, FLIGHT_EAST},
             {8, R"({"name": "Mark", "transform": {"position": [25, 0.5, 6]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 15}]})"}},
            {R"(/objects/8/components/1/_targetDistance: 'Mark': at _targetDistance 15\.0 along the flight )"
             R"('Flight' the deck of 'Drone' stands 6\.0 beside the mark \(at most 1\), so the vehicle is )"
             R"(set down off the road; move the mark under the flight or fix _targetDistance)"}},
        CheckCase{
            "DroneMarkPastTheFlightsEnd",
            {{6, DRONE_FLYING_EAST},
             {7, FLIGHT_EAST},
             {8, R"({"name": "Mark", "transform": {"position": [25, 0.5, 0]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 4]},
                       {"type": "DroneRoadTrigger", "_targetDistance": 40}]})"}},
            {R"(/objects/8/components/1/_targetDistance: 'Mark': DroneRoadTrigger\._targetDistance 40\.0 )"
             R"(lies outside the flight 'Flight' \(0 to 20\.0\), so the drone never lines up with the mark)"}},
        CheckCase{"CollectableBesideTheDronesFlight",
                  {{6, DRONE_FLYING_EAST}, {7, FLIGHT_EAST}, {8, CoinAt("[24, 1, 4]", "FlightCoin")}},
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
                  {R"(/objects/2: 'Coin': out of the vehicle's reach)"}},
        CheckCase{
            "CraneWithoutADropOffZone",
            {{6, CRANE_BESIDE_THE_ROAD}},
            {R"(/objects/6/components/0: 'Crane': the level has no live drop-off zone \(a )"
             R"(CraneDropOffTrigger with a trigger box\), so a vehicle this crane picks is never put down)"}},
        CheckCase{
            "CraneDropOffOffTheSwing",
            {{6, CRANE_BESIDE_THE_ROAD},
             {7, R"({"name": "DropOff", "transform": {"position": [30, 0.5, 10]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})"}},
            {R"(/objects/6/components/0: 'Crane': no drop-off zone under the claw's swing \(its claw swings )"
             R"(6\.0 from the crane; the nearest zone, 'DropOff', lies 14\.6 off that circle, at most 1\), so a )"
             R"(picked vehicle is never put down; move a CraneDropOffZone under the swing)"}},
        CheckCase{"CraneWithAnInactiveDropOffZone",
                  {{6, CRANE_BESIDE_THE_ROAD},
                   {7, R"({"name": "DropOff", "active": false, "transform": {"position": [8, 0.5, 16]},
                       "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})"}},
                  {R"(/objects/6/components/0: 'Crane': the level has no live drop-off zone)"}},
        CheckCase{
            "CraneDropOffHandsAPathWithoutRoad",
            {{6, R"({"name": "DropOff", "transform": {"position": [0, 0.5, 15]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 6]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Detour"}}]})"},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 15], [20, 0, 15]]}]})"}},
            {R"(/objects/6/components/1/_path: 'DropOff': no road on layer Path .* along path 'Detour')"}},
        CheckCase{
            "BrakeAtObjectWithoutBridge",
            {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger", "_bridge": {"ref": "Road"}}]})"}},
            {R"(/objects/5/components/1/_bridge: 'Road' is not a BridgeStateManager and its object has no )"
             R"(BridgeStateManager component)"}},
        CheckCase{"BrakeWithoutBridge",
                  {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger"}]})"}},
                  {R"(/objects/5/components/1: 'Brake': BridgeTrigger\._bridge is required but not set)"}},
        CheckCase{
            "BrakeAtThePrefabAsset",
            {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger", "_bridge": {"asset": "prefabs/Bridge"}}]})"}},
            {R"(/objects/5/components/1/_bridge: 'Brake': BridgeTrigger\._bridge is not a bridge of this scene)"}},
        CheckCase{
            "TriggerWithoutTriggerCollider",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider"},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': FinishLineEndTrigger has no trigger collider on its object)"}},
        CheckCase{"RibbonRoadWithItsColliderFirst",
                  {{0, R"({"name": "Road", "layer": "Path", "components": [
                       {"type": "MeshCollider"}, {"type": "RoadRibbon", "_path": {"ref": "Road/Path"}},
                       {"type": "MeshFilter"}],
                      "children": [{"name": "Path", "components": [
                       {"type": "SplinePath", "_points": [[0, 0, -2], [0, 0, 22]]}]}]})"},
                   {1, R"({"name": "Car", "layer": "Vehicle", "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_rayDistance": 5, "_pathLayer": ["Path"],
                        "_raycastPoint": {"ref": "Car/RayPoint"}}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0]}}]})"}},
                  {}},
        CheckCase{
            "VehicleListedTwiceInAClass",
            {{6, R"({"name": "Managers", "components": [{"type": "VehicleManager",
                       "_vehicleClassToUse": {"asset": "data/Vans"},
                       "_vehicleRecordStructList": [{"vehicleClassSO": {"asset": "data/Vans"},
                        "vehicleSOList": [{"asset": "data/Van"}, {"asset": "data/Bus"}, {"asset": "data/Van"}]}]}]})"}},
            {R"(/objects/6/components/0/_vehicleRecordStructList/0/vehicleSOList/2: 'Managers': VehicleManager: )"
             R"(vehicle 'Van' is listed twice in this class \(also at 0\); remove one)"}},
        CheckCase{
            "VehicleClassWithTwoRecords",
            {{6, R"({"name": "Managers", "components": [{"type": "VehicleManager",
                       "_vehicleClassToUse": {"asset": "data/Vans"},
                       "_vehicleRecordStructList": [{"vehicleClassSO": {"asset": "data/Vans"}, "vehicleSOList": [{"asset": "data/Van"}]},
                        {"vehicleClassSO": {"asset": "data/Vans"}, "vehicleSOList": [{"asset": "data/Bus"}]}]}]})"}},
            {R"(/_vehicleRecordStructList/1/vehicleClassSO: 'Managers': VehicleManager: class 'Vans' already has the record at 0)"}},
        // A level's fail tips: a cause it cannot fail with, one that does not exist, the wrong shape,
        // an empty tip and one that an earlier tip always answers first.
        CheckCase{"FailTipForNoCause",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "None", "text": "Press sooner"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/cause: 'Tips': LevelFailTips: a tip needs a cause)"}},
        CheckCase{"FailTipForAnUnknownCause",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Crashed", "text": "Press sooner"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/cause: 'Crashed' is not a value of LevelFailCause)"}},
        CheckCase{"FailTipsNotAList",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips":
                       {"cause": "Hit", "text": "Wait for a gap"}}]})"}},
                  {R"(/objects/\d+/components/0/_tips: expected a list)"}},
        CheckCase{"FailTipAsABareString",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": ["Wait"]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0: expected an object)"}},
        CheckCase{"FailTipSaysNothing",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Hit", "text": ""}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/text: .*empty)"}},
        CheckCase{"FailTipNeverShown",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Hit", "text": "Wait for a gap"},
                       {"cause": "Hit", "byContains": "Rock", "text": "Move the rock"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/1: 'Tips': LevelFailTips: never shown, tip 0)"}},
        CheckCase{"MeshColliderNothingBuilds",
                  {{6, R"({"name": "Rock", "components": [{"type": "MeshCollider"}]})"}},
                  {R"(/objects/6/components/0/_indices: 'Rock': MeshCollider has no triangles)"}},
        // A beacon draws where its target is: one marking nothing, or with something that collides
        // and could change the level's outcome, is named at its field.
        CheckCase{
            "BeaconsWithoutATargetOrWithACollider",
            {{6,
              R"({"name": "Mark", "components": [{"type": "TargetBeacon", "_chevron": {"ref": "Mark/Chevron"}}],
                           "children": [{"name": "Chevron"}]})"},
             {7, R"({"name": "Mark2", "components": [{"type": "TargetBeacon", "_target": {"ref": "Bridge"}}],
                           "children": [{"name": "Ring", "components": [{"type": "BoxCollider", "_isTrigger": true}]}]})"}},
            {R"(/objects/6/components/0/_target: 'Mark': TargetBeacon._target is not set, so the beacon marks nothing; set it to the object it marks)",
             R"(/objects/7/components/0/_ring: 'Mark2': the beacon has no ring, column or chevron to draw)",
             R"(/objects/7/children/0: 'Ring': a collider inside the beacon 'Mark2'; a beacon is only drawn)"}},
        CheckCase{
            "BeaconAtAMissingObject",
            {{6, R"({"name": "Mark", "components": [{"type": "TargetBeacon", "_target": {"ref": "DropOff"},
                           "_chevron": {"ref": "Mark"}}]})"}},
            {R"(/objects/6/components/0/_target: no object .DropOff. for reference .DropOff.)"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// One run has to survive three kinds of mistake: an unknown component type in a prefab, a value of
// the wrong type in one scene and colliders without triangles in another. Each file is broken on
// its own, so a validator that stopped at the first failure would report fewer than four. This is
// a plain TEST without the fixture, so the console switch and the folder are handled by hand.
TEST(ContentValidationTest, ReportsEveryProblemAndGoesOnAfterABrokenFile) {
    Log::SetConsoleEnabled(false);
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json", "scenes/B.scene.json"]})");
    // The column in the expected location counts from 1 and points at the opening quote of the
    // wrong value, the 44th character of this text; a change in length before it moves that
    // number. Neither scene refers to this prefab, so its problem shows that files the scenes do
    // not use are checked as well.
    dir.Write("prefabs/Broken.prefab.json", R"({"name": "Broken", "components": [{"type": "BoxColider"}]})");
    dir.Write("scenes/A.scene.json", "{\"objects\": [\n {\"name\": 3}]}");
    // Two objects with the same mistake in one scene: both names are looked for below, so the
    // check must not end at the first collider it objects to.
    dir.Write("scenes/B.scene.json",
              R"({"objects": [{"name": "Rock", "components": [{"type": "MeshCollider"}]},
        {"name": "Stone", "components": [{"type": "MeshCollider"}]}]})");
    ContentValidation result = ValidateContent(dir.Path());
    // Restored before the first assertion, as a failing ASSERT_EQ returns at once and would leave
    // the console off for the tests that follow.
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    // One from the prefab, one from scene A and two from scene B.
    ASSERT_EQ(result.problems.size(), 4u) << all;
    // The text stops after the first suggestion, without the closing bracket, so more may follow
    // it. These searches use plain `find` over the joined text: brackets need no escaping, and the
    // order of the problems does not matter.
    EXPECT_NE(all.find("Broken.prefab.json:1:44: /components/0/type: unknown component type 'BoxColider' "
                       "(closest: BoxCollider"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("A.scene.json:2:11: /objects/0/name: expected a string"), std::string::npos) << all;
    EXPECT_NE(all.find("'Rock': MeshCollider has no triangles"), std::string::npos) << all;
    EXPECT_NE(all.find("'Stone': MeshCollider has no triangles"), std::string::npos) << all;
    // Scene A counts too, although it holds a value of the wrong type.
    EXPECT_EQ(result.scenes, 2u);
}

// Runs the validator over the game's own assets instead of a made-up folder, so an edit to a level
// or a new check can fail this test without any change to the code here. The failure message lists
// each problem with its text.
TEST(ContentValidationTest, TheShippedContentPasses) {
    Log::SetConsoleEnabled(false);
    ContentValidation result = ValidateContent(CLEARWAY_ASSETS_DIR);
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    EXPECT_TRUE(result.problems.empty()) << all;
    // Guards against an empty pass: a folder with no scenes listed could give no problems at all
    // and satisfy the line above. As a lower bound it leaves room for added scenes, while dropping
    // below four fails.
    EXPECT_GE(result.scenes, 4u);
}

} // namespace
