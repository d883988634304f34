/*
 * Tests the level editor without its window: a SceneDocument holds a scene file's text and parsed
 * tree, and a SceneEditor takes ownership of it and changes it through commands that can be
 * undone. Objects are addressed by pointers made of their position, such as "/objects/3", so a
 * command that moves an object returns its new pointer and the tests look others up again by name.
 * Validation reports findings placed at those objects, and an unforced save is refused while there
 * are any. Tests that write files work on a temporary copy of the assets; the others open the
 * shipped scenes and keep their edits in memory. The last tests build a level from nothing, play
 * it in the game, and check a level beside a live view of it.
 */
#include "document/SceneBuild.h"
#include "document/SceneEditor.h"

#include "engine/EngineSubsystems.h"
#include "engine/content/SharedContentCache.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"

#include "support/RunProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace edit;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons are byte for byte, line ends included. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file, making its folder first if needed. The unnamed stream closes at the end
// of the statement, so the text can be read back at once.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// A copy of the shipped assets in a temporary folder, so that saves and outside changes touch
/// nothing of the real content.
class AssetsCopy {
public:
    AssetsCopy() {
        // mkdtemp replaces the X's in the buffer it is given, so the pattern has to be a string of
        // our own that can be written to.
        std::string pattern = (fs::temp_directory_path() / "clearway-edit-test-XXXXXX").string();
        _root = mkdtemp(pattern.data());
        fs::copy(CLEARWAY_ASSETS_DIR, _root / "assets", fs::copy_options::recursive);
    }
    ~AssetsCopy() {
        // With an error code the removal reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    std::string Assets() const { return (_root / "assets").string(); }
    fs::path Root() const { return _root; }

private:
    // The temporary folder that holds "assets". Tests put other output beside the assets, and the
    // destructor removes it all together.
    fs::path _root;
};

// Takes the list from build.json, scenes first and sandboxes after, so a level added there is
// covered without a change here.
std::vector<std::string> SceneFiles() {
    nlohmann::json build = nlohmann::json::parse(ReadFile(fs::path(CLEARWAY_ASSETS_DIR) / "build.json"));
    std::vector<std::string> files;
    for (const char* list : {"scenes", "sandboxes"}) {
        for (const auto& s : build[list]) {
            files.push_back(s.get<std::string>());
        }
    }
    return files;
}

// Opens the scene in the real assets folder. A test that saves must open its document from an
// AssetsCopy instead.
SceneEditor OpenShipped(const std::string& scene) {
    std::string error;
    auto doc = SceneDocument::Open(CLEARWAY_ASSETS_DIR, scene, error);
    EXPECT_TRUE(doc) << error;
    return SceneEditor(std::move(doc));
}

// Searches the direct children of one parent, the roots by default, and returns the first match or
// "". The pointer holds a position, so it can go stale when an object before it is added, moved or
// deleted.
std::string ObjectNamed(const SceneEditor& editor, const std::string& name, const std::string& parent = "") {
    for (const std::string& p : editor.ChildrenOf(parent)) {
        if (editor.NameOf(p) == name) {
            return p;
        }
    }
    return "";
}

TEST(SceneEditorRoundTripTest, EveryLevelAndSandboxSavesBackToTheIdenticalFile) {
    AssetsCopy copy;
    std::vector<std::string> scenes = SceneFiles();
    ASSERT_GE(scenes.size(), 24u); // the boot scenes, twenty levels and the sandboxes
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        std::string error;
        auto doc = SceneDocument::Open(copy.Assets(), scene, error);
        ASSERT_TRUE(doc) << error;
        // Kept from before the write, since the write goes to this same file.
        std::string original = ReadFile(doc->FilePath());
        EXPECT_FALSE(doc->Modified());
        ASSERT_TRUE(doc->Write(error)) << error;
        EXPECT_EQ(ReadFile(doc->FilePath()), original);
        // An edit taken back leaves the file as it was, too.
        SceneEditor editor(std::move(doc));
        // The document now belongs to the editor and doc is empty, so from here it is reached
        // through editor.Document().
        std::string first = editor.ChildrenOf("").front();
        editor.Move(first, {1.5f, 2.0f, -3.25f});
        editor.Rename(first, "Renamed");
        EXPECT_TRUE(editor.Document().Modified());
        // One undo for each of the two edits above. The second runs only if the first succeeded.
        ASSERT_TRUE(editor.Undo() && editor.Undo());
        EXPECT_EQ(editor.Document().Text(), original);
    }
}

TEST(SceneEditorTest, MovingAPieceRewritesOnlyItsPosition) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    std::string original = editor.Document().Text();
    std::string bridge = ObjectNamed(editor, "ChasmBridge");
    ASSERT_FALSE(bridge.empty());
    editor.Move(bridge, {30, 0, 44.5f});
    std::string expected = original;
    // The exact text in the shipped file. If the level's layout changes, the assertion below stops
    // the test before the replace uses a position that was not found.
    std::string before = R"("name": "ChasmBridge", "transform": {"position": [30, 0, 42])";
    size_t at = expected.find(before);
    ASSERT_NE(at, std::string::npos);
    // Of the three coordinates only 42 becomes 44.5; 30 and 0 must keep the form they had, and so
    // must every other byte of the file.
    expected.replace(at, before.size(), R"("name": "ChasmBridge", "transform": {"position": [30, 0, 44.5])");
    EXPECT_EQ(editor.Document().Text(), expected);
    EXPECT_EQ(editor.UndoLabel(), "move ChasmBridge");
}

TEST(SceneEditorTest, PlaceSetReparentDeleteThenUndoAndRedoEveryStep) {
    SceneEditor editor = OpenShipped("scenes/Level1.scene.json");
    // texts[i] is the document after i edits, with the untouched scene at 0. Each step below adds
    // one entry, and the undo and redo loops at the end compare against them.
    std::vector<std::string> texts{editor.Document().Text()};

    std::string coin = editor.Place("prefabs/goal/Coin", "", {0, 1, 20});
    EXPECT_EQ(editor.NameOf(coin), "Coin2"); // Level1 has a "Coin" already
    // New pieces go before the HUD, which closes the file.
    std::vector<std::string> roots = editor.ChildrenOf("");
    EXPECT_EQ(editor.NameOf(roots.back()), "HUD");
    // The HUD is the last root, so the new coin must be the one just before it.
    EXPECT_EQ(coin, roots[roots.size() - 2]);
    EXPECT_NE(
        editor.Document().Text().find(
            R"({"prefab": "prefabs/goal/Coin", "name": "Coin2", "transform": {"position": [0, 1, 20]}})"),
        std::string::npos);
    texts.push_back(editor.Document().Text());

    // An instance's field becomes an override in its "set"; a plain object's goes in its component.
    std::string bridge = ObjectNamed(editor, "Bridge");
    editor.SetField(bridge, ":BridgeStateManager._initialState", "\"Open\"");
    EXPECT_EQ(editor.ObjectAt(bridge).Find("set")->Find(":BridgeStateManager._initialState")->AsString(),
              "Open");
    texts.push_back(editor.Document().Text());
    // Path is a plain object inside Road, so its key is Type.field without the leading colon an
    // instance's override has.
    std::string path = ObjectNamed(editor, "Path", ObjectNamed(editor, "Road"));
    editor.SetField(path, "SplinePath._points", "[[0, 0, -2], [0, 0, 35], [0, 0, 70]]");
    EXPECT_NE(editor.Document().Text().find(R"("_points": [[0, 0, -2], [0, 0, 35], [0, 0, 70]])"),
              std::string::npos);
    texts.push_back(editor.Document().Text());

    // Re-parenting a root under a later root: the later one's pointer moves up as the first leaves.
    std::string scenery = ObjectNamed(editor, "Scenery");
    // The coin's old pointer no longer names it, so the returned one is used from here. Index 0
    // makes it the first child, as the check with front() shows.
    std::string moved = editor.Reparent(coin, scenery, 0);
    EXPECT_EQ(editor.NameOf(moved), "Coin2");
    EXPECT_EQ(editor.ChildrenOf(ObjectNamed(editor, "Scenery")).front(), moved);
    texts.push_back(editor.Document().Text());

    editor.Delete(moved);
    // Scenery is looked up again by name because the edits above may have changed its pointer.
    EXPECT_EQ(ObjectNamed(editor, "Coin2", ObjectNamed(editor, "Scenery")), "");
    texts.push_back(editor.Document().Text());

    // Five edits leave six texts, so i runs from 5 down to 1 and each undo must give texts[i - 1],
    // ending at the untouched scene. A sixth undo has nothing to take back and returns false.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(editor.Document().Text(), texts[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(editor.Undo());
    // Redo walks the same texts forwards, so after the loop the document is again at its last
    // step.
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(editor.Redo());
        EXPECT_EQ(editor.Document().Text(), texts[i]) << "redo of step " << i;
    }
    EXPECT_FALSE(editor.Redo());
    // A new edit after an undo drops what could have been redone.
    editor.Undo();
    // The bridge's pointer is still good: the coin was placed after every root but the HUD, so its
    // coming and going never shifted the bridge.
    editor.Rename(bridge, "Bridge1");
    EXPECT_FALSE(editor.CanRedo());
}

TEST(SceneEditorTest, ReferencesFollowARenamedOrMovedObject) {
    SceneEditor editor = OpenShipped("scenes/Level1.scene.json");
    std::string road = ObjectNamed(editor, "Road");
    std::string path = ObjectNamed(editor, "Path", road);
    editor.Rename(path, "Track");
    // A reference into the document's tree, read before the next edit. After each later edit the
    // value is fetched again, because an edit may replace the part of the tree it points into.
    const EditValue& car = editor.ObjectAt(ObjectNamed(editor, "Ambulance"));
    EXPECT_EQ(car.Find("set")->Find(":PlayerPathFollower._path")->Find("ref")->AsString(), "Road/Track");
    editor.Rename(ObjectNamed(editor, "Ambulance"), "Van");
    const EditValue& rig = *editor.ObjectAt(ObjectNamed(editor, "CameraRig")).Find("set");
    EXPECT_EQ(rig.Find("PlayerCam:VirtualCamera._follow")->Find("ref")->AsString(), "Van");
    // References are paths of names, so renaming an object must also change paths that only pass
    // through it: "Ambulance/LookAt" becomes "Van/LookAt".
    EXPECT_EQ(rig.Find("PlayerCam:VirtualCamera._lookAt")->Find("ref")->AsString(), "Van/LookAt");
    // Out of its parent to the roots: "Road/Track" becomes "Track".
    editor.Reparent(ObjectNamed(editor, "Track", ObjectNamed(editor, "Road")), "");
    EXPECT_EQ(editor.ObjectAt(ObjectNamed(editor, "Van"))
                  .Find("set")
                  ->Find(":PlayerPathFollower._path")
                  ->Find("ref")
                  ->AsString(),
              "Track");
    // A reference missed by any of the three edits would now name nothing, and the validator would
    // report it.
    EXPECT_TRUE(editor.Validate().empty());
}

TEST(SceneEditorTest, CommandsNameWhatIsWrong) {
    SceneEditor editor = OpenShipped("scenes/Level1.scene.json");
    std::string bridge = ObjectNamed(editor, "Bridge");
    std::string path = ObjectNamed(editor, "Path", ObjectNamed(editor, "Road"));
    struct Case {
        // Stored as a function so that the command runs inside the loop's try block, not while the
        // list is being built.
        std::function<void()> command;
        const char* message;
    };
    // The cases cover misspelt types and fields, where the message suggests the closest name, keys
    // of the wrong form, and values that are not JSON. A child key such as "Deck:..." is refused
    // on a plain object, since only an instance has a "set" to hold it. "/objects/400" is past the
    // end, while "/name" is in the file but is not an object.
    for (const Case& c : std::initializer_list<Case>{
             {[&] { editor.SetField(bridge, ":BridgeStateManagr._initialState", "1"); },
              "unknown component type 'BridgeStateManagr' (closest: BridgeStateManager"},
             {[&] { editor.SetField(bridge, ":BridgeStateManager._initalState", "1"); },
              "unknown field '_initalState' of BridgeStateManager (closest: _initialState"},
             {[&] { editor.SetField(bridge, "Deck:Transform.pos", "[0, 0, 0]"); },
              "Transform has no property 'pos'"},
             {[&] { editor.SetField(bridge, "BridgeStateManager", "1"); }, "write the field as Type.field"},
             {[&] { editor.SetField(path, "MeshFilter._size", "[1, 1, 1]"); },
              "Path has no MeshFilter component"},
             {[&] { editor.SetField(path, "Deck:SplinePath._closed", "true"); }, "only a prefab instance"},
             {[&] { editor.SetField(path, "SplinePath._closed", "tru"); }, "is not JSON"},
             {[&] { editor.Move("/objects/400", {}); }, "no object at '/objects/400'"},
             {[&] { editor.Move("/name", {}); }, "no object at '/name'"},
             {[&] { editor.Place("prefabs/goal/Nothing", "", {}); }, "prefabs/goal/Nothing"},
             {[&] { editor.Reparent(ObjectNamed(editor, "Road"), path); }, "cannot go under itself"},
             {[&] { editor.RevertOverride(bridge, ":X.y"); }, "has no override ':X.y'"},
             {[&] { editor.PoseOnPath("Road/Nowhere", 3); }, "no SplinePath on 'Road/Nowhere'"},
         }) {
        try {
            c.command();
            // Reached only when the command did not throw. An exception of another type is not
            // caught here, and the test framework reports it as a failure.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const EditError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(editor.CanUndo()); // nothing half-done is left on the undo stack
}

TEST(SceneEditorTest, PlacesOnThePathAtADistanceFacingAlongIt) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    // Level2's path runs up +Z, bends and runs along +X from about distance 52.
    PathPose straight = editor.PoseOnPath("Road/Path", 10);
    EXPECT_NEAR(straight.position.x, 0, 1e-3);
    EXPECT_NEAR(straight.position.z, 8, 1e-2);
    EXPECT_NEAR(straight.yawDegrees, 0, 0.5);
    // Past the bend z stays at 42 while x grows, and a yaw of 90 degrees faces along +X.
    PathPose along = editor.PoseOnPath("Road/Path", 80);
    EXPECT_NEAR(along.position.z, 42, 1e-2);
    EXPECT_NEAR(along.yawDegrees, 90, 0.5);
    // The last argument is the height above the path, checked below as the position's y.
    std::string coin = editor.PlaceOnPath("prefabs/goal/Coin", "Road/Path", 80, 1);
    const EditValue& t = *editor.ObjectAt(coin).Find("transform");
    // Index 1 is y in both arrays: the height in the position and the yaw, in degrees, in the
    // rotation.
    EXPECT_NEAR(t.Find("position")->At(1).AsNumber(), 1, 1e-4);
    EXPECT_NEAR(t.Find("rotation")->At(1).AsNumber(), 90, 0.5);
    EXPECT_TRUE(editor.Validate().empty());
}

TEST(SceneEditorTest, ASaveThatWouldWriteAnInvalidLevelReturnsTheFindingsFirst) {
    AssetsCopy copy;
    std::string error;
    auto doc = SceneDocument::Open(copy.Assets(), "scenes/Level1.scene.json", error);
    ASSERT_TRUE(doc) << error;
    SceneEditor editor(std::move(doc));
    std::string original = ReadFile(editor.Document().FilePath());
    std::string bridge = ObjectNamed(editor, "Bridge");
    // "Sideways" is a proper JSON string for a field that exists, so SetField accepts it. That it
    // is no state of the bridge comes out only in validation, which the save runs.
    editor.SetField(bridge, ":BridgeStateManager._initialState", "\"Sideways\"");
    SaveResult refused = editor.Save();
    EXPECT_FALSE(refused.written);
    ASSERT_FALSE(refused.findings.empty());
    // The finding carries the object's pointer, so it can be matched to the piece that was edited.
    EXPECT_EQ(refused.findings[0].pointer, bridge) << refused.findings[0].text;
    EXPECT_NE(refused.findings[0].text.find("Sideways"), std::string::npos) << refused.findings[0].text;
    // A refused save must leave the file as it was, byte for byte.
    EXPECT_EQ(ReadFile(editor.Document().FilePath()), original);
    // Saved anyway when the designer says so, and then it is what is on disk.
    SaveResult forced = editor.Save(true);
    EXPECT_TRUE(forced.written) << forced.error;
    // A forced save skips the refusal, not the bookkeeping: file and document agree and the
    // document no longer counts as modified.
    EXPECT_EQ(ReadFile(editor.Document().FilePath()), editor.Document().Text());
    EXPECT_FALSE(editor.Document().Modified());
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(fs::path(editor.Document().FilePath()).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
    }
}

TEST(SceneEditorTest, AChangeMadeOutsideTheEditorIsNoticedAndReloads) {
    AssetsCopy copy;
    std::string error;
    auto doc = SceneDocument::Open(copy.Assets(), "scenes/Level1.scene.json", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(doc->ChangedOnDisk());
    std::string outside = ReadFile(doc->FilePath());
    // Eight characters are the name with its two quotes. The replacement is valid JSON, so the
    // reload has a proper file to read.
    outside.replace(outside.find("\"Level1\""), 8, "\"Level1b\"");
    WriteFile(doc->FilePath(), outside);
    EXPECT_TRUE(doc->ChangedOnDisk());
    // Reloading takes over the text on disk, so the document is then neither behind the file nor
    // modified against it.
    ASSERT_TRUE(doc->Reload(error)) << error;
    EXPECT_EQ(doc->Root().Find("name")->AsString(), "Level1b");
    EXPECT_FALSE(doc->ChangedOnDisk());
    EXPECT_FALSE(doc->Modified());
}

TEST(SceneEditorTest, ABrokenSceneOpensWithItsProblemsPlacedAtTheirObjects) {
    AssetsCopy copy;
    fs::path file = fs::path(copy.Assets()) / "scenes/Level1.scene.json";
    std::string text = ReadFile(file);
    // 35 is the length of the text searched for. The replacement repeats that text and goes on
    // with a component of an unknown type, so the error lands inside the coin's own object.
    text.replace(text.find("\"prefabs/goal/Coin\", \"name\": \"Coin\""), 35,
                 "\"prefabs/goal/Coin\", \"name\": \"Coin\", \"components\": [{\"type\": \"Spinnr\"}]");
    WriteFile(file, text);
    std::string error;
    auto doc = SceneDocument::Open(copy.Assets(), "scenes/Level1.scene.json", error);
    ASSERT_TRUE(doc) << error; // it is JSON: it opens, and the validator says what is wrong
    SceneEditor editor(std::move(doc));
    std::vector<Finding> findings = editor.Validate();
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].text.find("Spinnr"), std::string::npos) << findings[0].text;
    // The finding must point at the coin, although the mistake is deeper, in its list of
    // components.
    EXPECT_EQ(findings[0].pointer, ObjectNamed(editor, "Coin"));

    WriteFile(file, "{\"name\": \"Level1\",\n \"objects\": [}");
    EXPECT_FALSE(SceneDocument::Open(copy.Assets(), "scenes/Level1.scene.json", error));
    EXPECT_NE(error.find("Level1.scene.json:2:14: expected a value"), std::string::npos) << error;
}

TEST(SceneEditorTest, FindingsPointAtTheObjectTheyAreIn) {
    // A pointer to something inside an object is cut back to the nearest object around it:
    // "/objects/6/children/1/components/0/_to" gives "/objects/6/children/1". What belongs to the
    // scene itself, such as "/name", gives "".
    for (auto [pointer, object] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/objects/3/set/Brake:BridgeTrigger._bridge", "/objects/3"},
             {"/objects/6/children/1/components/0/_to", "/objects/6/children/1"},
             {"/objects/12", "/objects/12"},
             {"/name", ""},
             {"", ""}}) {
        EXPECT_EQ(ObjectPointerOf(pointer), object) << pointer;
    }
    // A finding reads file:line:column: pointer: message. In a JSON pointer "~1" stands for a
    // slash inside a name, so "A~1B" is one step and not two. The second finding is in a prefab's
    // file, so it has no object in this scene to point at.
    std::vector<Finding> f = ToFindings({"assets/scenes/L.scene.json:4:5: /objects/2/set/A~1B:T.f: 'X': bad",
                                         "assets/prefabs/P.prefab.json:1:1: /: bad"},
                                        "assets/scenes/L.scene.json");
    EXPECT_EQ(f[0].pointer, "/objects/2");
    EXPECT_EQ(f[1].pointer, "");
}

/// The level a designer builds first: a straight road over a river with a bridge on the push
/// button, a coin and a hospital at the end — built from an empty scene with the edit commands only.
void BuildRiverLevel(SceneEditor& e) {
    // A piece placed without a name takes its prefab's. The references further down to "Ambulance"
    // and "Dashboard3D" rely on that.
    std::string managers = e.Place("prefabs/level/Managers", "", {0, 0, 0});
    e.SetField(managers, ":UIManager._usedControls", "[\"PushButton\"]");
    e.SetField(managers, "Vehicles:VehicleManager._vehicleClassToUse",
               "{\"asset\": \"data/vehicles/Ambulances\"}");
    e.Place("prefabs/level/Environment", "", {0, 0, 0});
    e.Place("prefabs/dashboard/Dashboard3D", "", {0, -100, 0});
    e.Place("prefabs/scenery/Grass", "", {0, -0.6f, 35}, 0, "Ground");
    // Road is a plain object without components that groups the road's pieces. Its child Path
    // gives the reference "Road/Path", which has to exist before PlaceOnPath can measure along it.
    std::string road = e.AddObject("Road", "", "");
    e.AddObject("Path", road, R"([{"type": "SplinePath", "_points": [[0, 0, -2], [0, 0, 35], [0, 0, 69]]}])");
    // The three road pieces run from z = -16 to -4, -4 to 29 and 37 to 64. The gap from 29 to 37
    // is left for the river, and its middle is z = 33.
    std::string approach = e.Place("prefabs/road/Road", road, {0, 0, 0}, 0, "Approach");
    e.SetField(approach, ":SplinePath._points", "[[0, 0, -16], [0, 0, -4]]");
    std::string nearRoad = e.Place("prefabs/road/Road", road, {0, 0, 0}, 0, "RoadNear");
    e.SetField(nearRoad, ":SplinePath._points", "[[0, 0, -4], [0, 0, 29]]");
    std::string farRoad = e.Place("prefabs/road/Road", road, {0, 0, 0}, 0, "RoadFar");
    e.SetField(farRoad, ":SplinePath._points", "[[0, 0, 37], [0, 0, 64]]");
    std::string car = e.Place("prefabs/player/Ambulance", "", {0, 0, 0});
    e.SetField(car, ":PlayerPathFollower._path", "{\"ref\": \"Road/Path\"}");
    std::string rig = e.Place("prefabs/level/CameraRig", "", {0, 0, 0});
    e.SetField(rig, "PlayerCam:VirtualCamera._follow", "{\"ref\": \"Ambulance\"}");
    e.SetField(rig, "PlayerCam:VirtualCamera._lookAt", "{\"ref\": \"Ambulance/LookAt\"}");
    // The river and its bridge sit on the path 35 units along it (z = 33).
    e.PlaceOnPath("prefabs/road/RiverGap", "Road/Path", 35, 0, "River");
    // Same distance as the river, so the two stay together; if one is moved the other and the gap
    // in the road must follow.
    e.PlaceOnPath("prefabs/obstacles/Bridge", "Road/Path", 35, 0, "Bridge");
    e.PlaceOnPath("prefabs/goal/Coin", "Road/Path", 48, 1);
    // The path starts at z = -2, so distance 66 is z = 64, where the far road ends, and the coin
    // at 48 stands at z = 46, between the bridge and the hospital.
    e.PlaceOnPath("prefabs/goal/Hospital", "Road/Path", 66);
    // The HUD is placed last here, in keeping with the shipped level's order, where it closes the
    // file.
    std::string hud = e.Place("prefabs/ui/HUD", "", {0, 0, 0});
    e.SetField(hud, "StartPanel:LevelStartPanel._threeDimensionalDashboard", "{\"ref\": \"Dashboard3D\"}");
    e.SetField(hud, "StartPanel/HintPanel/HintText:HintText._title", "\"Lower the bridge\"");
    e.SetField(hud, "StartPanel/HintPanel/HintText:HintText._line",
               "\"Press the button when you stop at the river\"");
}

TEST(SceneEditorTest, ALevelBuiltFromAnEmptySceneValidatesAndPlaysItsRecordedSolution) {
    AssetsCopy copy;
    // Built in place of the first level, so the game starts it at its build index.
    auto doc = SceneDocument::CreateEmpty(copy.Assets(), "scenes/Level1.scene.json", "Level1");
    SceneEditor editor(std::move(doc));
    BuildRiverLevel(editor);
    std::vector<Finding> findings = editor.Validate();
    // Each finding is reported as its own failure, so one run shows everything that is wrong with
    // the built level.
    for (const Finding& f : findings) {
        ADD_FAILURE() << f.text;
    }
    // Saved without forcing, so the write also depends on the level being valid.
    SaveResult saved = editor.Save();
    ASSERT_TRUE(saved.written) << saved.error;
    // The saved file reads back as what was built.
    std::string error;
    auto reread = SceneDocument::Open(copy.Assets(), "scenes/Level1.scene.json", error);
    ASSERT_TRUE(reread) << error;
    // Compares the parsed trees, so the check is about content and not about how the text is laid
    // out.
    EXPECT_TRUE(reread->Root().SameAs(editor.Document().Root()));

    // Events and preferences go in the temporary folder beside the assets, where they are removed
    // with it and touch no player's own preferences.
    fs::path events = copy.Root() / "events.jsonl";
    fs::path prefs = copy.Root() / "prefs";
    fs::create_directories(prefs);
    using testing_support::ShellQuote;
    // Plays the recorded solution of level 1 on the level just built. The recording is fixed
    // input, so changing the distances, the road or the controls in BuildRiverLevel can make it
    // miss.
    testing_support::ProcessResult run = testing_support::RunProcess(
        ShellQuote(CLEARWAY_APP_PATH) + " --headless --assets " + ShellQuote(copy.Assets()) +
        " --scene 3 --replay " +
        ShellQuote(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/level1-solution.replay.json") +
        " --prefs-dir " + ShellQuote(prefs.string()) + " --events " + ShellQuote(events.string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string trace = ReadFile(events);
    // The exit code alone does not say how the level ended, so the event log must show it
    // completed and never failed.
    EXPECT_NE(trace.find("OnLevelComplete"), std::string::npos) << run.output;
    EXPECT_EQ(trace.find("OnLevelFail"), std::string::npos);
}

} // namespace

TEST(SceneEditorTest, TheWindowsCheckBesideItsViewFindsWhatASeparateCheckFinds) {
    // The window checks in its own process, the level's content kept from one edit to the next, with
    // the level built in its view: the check must see neither the view's managers nor stale content.
    engine::SharedContentCache kept;
    ScratchFolder prefs;
    engine::World::Settings settings;
    settings.assetsDir = CLEARWAY_ASSETS_DIR;
    // Declared after the cache and the preferences folder, so it is destroyed before both and
    // neither disappears while the view still exists.
    engine::World view(settings);
    engine::EngineSubsystems::AddTo(view);
    view.AddSubsystem<engine::Preferences>(prefs.Path());
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    std::string error;
    // A negative result means the scene did not load, with the reason in error. The document's
    // text is loaded rather than its file, as a view must show edits that are not saved.
    ASSERT_GE(LoadSceneText(view, editor.Document().ScenePath(), editor.Document().Text(), error), 0)
        << error;
    // The level itself is sound. These findings come from the loaded view in the same process, and
    // they prove that emptying it first is needed.
    std::vector<Finding> beside = editor.Validate();
    EXPECT_FALSE(beside.empty()) << "the view's managers no longer clash with the check's: EmptyView may go";

    // From here the same check must find nothing, which shows that emptying the view removes all
    // that got in its way.
    EmptyView(view, editor.Document().ScenePath());
    for (const Finding& f : editor.Validate()) {
        ADD_FAILURE() << f.text;
    }
    // An edit that breaks the level is found with the content kept, and its undo is clean again.
    std::string bridge = ObjectNamed(editor, "RiverBridge");
    ASSERT_FALSE(bridge.empty());
    // Accepted as JSON and found only by validation, so this fails if the check reuses the
    // bridge's content from before the edit.
    editor.SetField(bridge, ":BridgeStateManager._initialState", "\"Ajar\"");
    std::vector<Finding> broken = editor.Validate();
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken[0].pointer, bridge) << broken[0].text;
    editor.Undo();
    // The opposite case: the broken value must not linger in the kept content once it is undone.
    EXPECT_TRUE(editor.Validate().empty());
    // The view can be built again after the checks, so the order of emptying, checking and loading
    // can repeat for each edit.
    ASSERT_GE(LoadSceneText(view, editor.Document().ScenePath(), editor.Document().Text(), error), 0)
        << error;
    // Without a hit the checks above would have passed by reading everything afresh, and would say
    // nothing about kept content.
    EXPECT_GT(kept.Hits(), 0u);
}
