/*
 * Checks how a World reads its build list and moves between the scenes on it, using JSON files
 * written to a temporary directory. The scene tests share a fixture that loads the list and scene
 * 0; they then call LoadScene and Step, because a requested load takes effect at the end of a
 * frame. The build list tests make a World of their own and look at the returned bool, the index
 * ranges of levels, sandboxes and menus, and the located messages caught by a recording log sink.
 * The last test covers which World is current while several are alive.
 */
#include "engine/core/World.h"
#include "support/TestComponents.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace testing_support;

namespace {

// Leaves scene 0 active with Keeper and Local in it, and scene B listed at build index 1 but not
// yet loaded.
class SceneLoadTest : public TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        // One entry has the full file ending and the other is a bare name. Both forms are
        // accepted, so "scenes/B" finds scenes/B.scene.json.
        dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json", "scenes/B"]})");
        dir.Write("scenes/A.scene.json",
                  R"({"objects": [{"name": "Keeper", "components": [{"type": "TestCounter", "_id": 1}]},
                                  {"name": "Local", "components": [{"type": "TestCounter", "_id": 2}]}]})");
        dir.Write("scenes/B.scene.json",
                  R"({"objects": [{"name": "InB", "components": [{"type": "TestCounter"}]}]})");
        // The files have to exist before the loads below, since LoadBuildList refuses an entry
        // whose asset it cannot find. The loads in turn need the world, so they come after the
        // base SetUp.
        TestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        ASSERT_TRUE(world->LoadSceneImmediate(0));
    }
    TempDir dir;
};

// LoadScene only queues the change: the first Step after it swaps the scenes, destroying Local and
// carrying Keeper over.
TEST_F(SceneLoadTest, LoadCompletesAtEndOfFrameAndMarkedObjectsSurvive) {
    GameObject* keeper = world->ActiveScene()->Find("Keeper");
    // A Ref turns false once its object is destroyed, so Local can still be asked about after the
    // load, when a raw pointer to it would dangle.
    Ref<GameObject> keeperRef(keeper), localRef(world->ActiveScene()->Find("Local"));
    world->DontDestroyOnLoad(keeper);
    Step();
    EXPECT_TRUE(world->LoadScene(1));
    EXPECT_EQ(world->ActiveSceneIndex(), 0) << "not before the end of the frame";
    EXPECT_TRUE(localRef);
    Step();
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    EXPECT_FALSE(localRef);
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeperRef->GetComponent<TestCounter>()->destroys, 0);
    EXPECT_NE(world->ActiveScene()->Find("InB"), nullptr);
}

// An additive load adds B as a second scene: nothing in scene 0 is destroyed and the active index
// stays 0, although the scene count goes to 2.
TEST_F(SceneLoadTest, AdditiveLoadKeepsTheActiveScene) {
    Ref<GameObject> localRef(world->ActiveScene()->Find("Local"));
    ASSERT_TRUE(world->LoadScene(1, LoadSceneMode::Additive));
    Step();
    EXPECT_TRUE(localRef);
    EXPECT_EQ(world->ActiveSceneIndex(), 0);
    EXPECT_EQ(world->Scenes().size(), 2u);
}

// A refused index returns false and logs an error, and leaves the world able to take the next
// request. Loading the index that is already active is not skipped: it destroys the old objects
// and builds new ones.
TEST_F(SceneLoadTest, ReloadRebuildsTheSceneAndOutOfRangeIsRefused) {
    auto* before = world->ActiveScene()->Find("Local")->GetComponent<TestCounter>();
    Ref<TestCounter> beforeRef(before);
    Step();
    EXPECT_FALSE(world->LoadScene(7));
    EXPECT_TRUE(logs.Contains("build index 7 is not in the build list", LogLevel::Error));
    EXPECT_TRUE(world->LoadScene(world->ActiveSceneIndex()));
    Step();
    EXPECT_FALSE(beforeRef);
    auto* after = world->ActiveScene()->Find("Local")->GetComponent<TestCounter>();
    EXPECT_EQ(after->creates, 1);
    // The load ends its frame, so the new component has been created but has not had a first frame
    // yet; the following Step gives it one.
    EXPECT_EQ(after->firstFrames, 0);
    Step();
    EXPECT_EQ(after->firstFrames, 1);
}

// The "_id" is a string here where the other scenes use a number. The failed load still makes
// index 1 active, but with no root objects at all, so frames must also run on an empty scene.
TEST_F(SceneLoadTest, BrokenSceneLogsItsErrorAndTheGameGoesOn) {
    dir.Write("scenes/B.scene.json",
              R"({"objects": [{"components": [{"type": "TestCounter", "_id": "x"}]}]})");
    ASSERT_TRUE(world->LoadScene(1));
    Step();
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    EXPECT_TRUE(logs.Contains("B.scene.json:1:", LogLevel::Error));
    EXPECT_TRUE(world->ActiveScene()->Roots().empty());
    Step(3);
}

TEST(BuildListTest, MissingOrBrokenBuildListIsReported) {
    Log::SetConsoleEnabled(false);
    RecordingLogSink logs;
    // Declared after the sink it points to, so it is destroyed first and never refers to a dead
    // sink.
    ScopedLogSink scope(&logs);
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/Missing"]})");
    World::Settings settings;
    settings.assetsDir = dir.Path();
    World world(settings);
    EXPECT_FALSE(world.LoadBuildList());
    // Column 13 is the opening quote of the entry, and /scenes/0 is its path within the JSON.
    EXPECT_TRUE(logs.Contains("build.json:1:13: /scenes/0: no asset 'scenes/Missing'"))
        << logs.lines.back().message;
    Log::SetConsoleEnabled(true);
}

// Sandboxes take the indices straight after the scenes. With no sandboxes, the start index equals
// the number of scenes, which is one past the end of the list.
TEST(BuildListTest, SandboxesFollowTheScenesAndABadSandboxListIsLocated) {
    Log::SetConsoleEnabled(false);
    RecordingLogSink logs;
    ScopedLogSink scope(&logs);
    TempDir dir;
    for (const char* name : {"A", "B", "Try"}) {
        dir.Write(std::string("scenes/") + name + ".scene.json", R"({"objects": []})");
    }
    World::Settings settings;
    settings.assetsDir = dir.Path();
    // sandboxStart is compared only when the list loads, and message only when it is refused.
    struct Case {
        const char* json;
        bool loads;
        int sandboxStart;
        const char* message;
    };
    for (const Case& c :
         {Case{R"({"scenes": ["scenes/A", "scenes/B"]})", true, 2, ""},
          Case{R"({"scenes": ["scenes/A", "scenes/B"], "sandboxes": ["scenes/Try"]})", true, 2, ""},
          Case{R"({"scenes": ["scenes/A"], "sandboxes": "scenes/Try"})", false, 0,
               "build.json:1:39: /sandboxes: \"sandboxes\" must be a list"},
          Case{R"({"scenes": ["scenes/A"], "sandboxes": ["scenes/Gone"]})", false, 0,
               "build.json:1:40: /sandboxes/0: no asset 'scenes/Gone'"}}) {
        SCOPED_TRACE(c.json);
        dir.Write("build.json", c.json);
        World world(settings);
        ASSERT_EQ(world.LoadBuildList(), c.loads) << (logs.lines.empty() ? "" : logs.lines.back().message);
        if (c.loads) {
            EXPECT_EQ(world.SandboxStartIndex(), c.sandboxStart);
            EXPECT_FALSE(world.IsSandbox(1));
            // Index 2 is past the end in the two-scene case, so it is no sandbox; with
            // "scenes/Try" listed the size is 3 and index 2 is that sandbox.
            EXPECT_EQ(world.IsSandbox(2), world.BuildList().size() == 3);
        } else {
            // The sink gathers lines from all the cases, so this check relies on the two refused
            // cases having different messages.
            EXPECT_TRUE(logs.Contains(c.message)) << logs.lines.back().message;
        }
    }
    Log::SetConsoleEnabled(true);
}

// The list is laid out as levels, sandboxes, then menus: A 0, B 1, Try 2, Map 3. An unknown menu
// name gives -1.
TEST(BuildListTest, NamedMenusFollowTheSandboxesAndAreNeitherLevelsNorSandboxes) {
    Log::SetConsoleEnabled(false);
    RecordingLogSink logs;
    ScopedLogSink scope(&logs);
    TempDir dir;
    for (const char* name : {"A", "B", "Try", "Map"}) {
        dir.Write(std::string("scenes/") + name + ".scene.json", R"({"objects": []})");
    }
    World::Settings settings;
    settings.assetsDir = dir.Path();
    dir.Write("build.json", R"({"scenes": ["scenes/A", "scenes/B"], "sandboxes": ["scenes/Try"],
                               "menus": {"map": "scenes/Map"}})");
    World world(settings);
    ASSERT_TRUE(world.LoadBuildList());
    EXPECT_EQ(world.SandboxStartIndex(), 2);
    EXPECT_EQ(world.MenuSceneIndex("map"), 3);
    EXPECT_EQ(world.MenuSceneIndex("ending"), -1);
    EXPECT_TRUE(world.IsSandbox(2));
    EXPECT_FALSE(world.IsSandbox(3));
    EXPECT_TRUE(world.IsMenuScene(3));
    EXPECT_FALSE(world.IsMenuScene(2));
    // A scene being made joins as the last level or at the end; the menus keep their names.
    EXPECT_EQ(world.InsertAsLastLevel("scenes/New.scene.json"), 2);
    EXPECT_EQ(world.SandboxStartIndex(), 3);
    EXPECT_EQ(world.MenuSceneIndex("map"), 4);
    EXPECT_TRUE(world.IsSandbox(3));
    EXPECT_EQ(world.AddToBuildList("scenes/Other.scene.json"), 5);
    EXPECT_EQ(world.AddToBuildList("scenes/New.scene.json"), 2) << "already listed";
    // A scene added at the end lies beyond the menu, yet counts as neither menu nor sandbox, so
    // position after the sandboxes alone does not make a menu.
    EXPECT_FALSE(world.IsMenuScene(5));
    EXPECT_FALSE(world.IsSandbox(5));

    for (const auto& [json, message] :
         {std::pair{R"({"scenes": ["scenes/A"], "menus": ["scenes/Map"]})",
                    "/menus: \"menus\" must be an object"},
          std::pair{R"({"scenes": ["scenes/A"], "menus": {"map": "scenes/Gone"}})",
                    "/menus/map: no asset 'scenes/Gone'"}}) {
        dir.Write("build.json", json);
        World broken(settings);
        EXPECT_FALSE(broken.LoadBuildList()) << json;
        EXPECT_TRUE(logs.Contains(message)) << logs.lines.back().message;
    }
    Log::SetConsoleEnabled(true);
}

// An entry that names an existing asset is still refused if that asset is not a scene. The message
// gives the resolved file name, even when the entry was a bare name.
TEST(BuildListTest, EmptyListsAndEntriesThatAreNotScenesAreRefusedWithTheirPlace) {
    Log::SetConsoleEnabled(false);
    struct Case {
        const char* buildList;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"scenes": []})", "build.json:1:12: /scenes: the build list is empty"},
        {R"({"scenes": ["scenes/A", "prefabs/Car.prefab.json"]})",
         "build.json:1:25: /scenes/1: 'prefabs/Car.prefab.json' is not a scene (scene files end in "
         ".scene.json)"},
        // Found by its bare name, the file is still a prefab.
        {R"({"scenes": ["prefabs/Car"]})",
         "build.json:1:13: /scenes/0: 'prefabs/Car.prefab.json' is not a scene"},
        {R"({"scenes": ["data/Tuning"]})",
         "build.json:1:13: /scenes/0: 'data/Tuning.asset.json' is not a scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildList);
        // A new sink for each case keeps an earlier message from satisfying a later check.
        RecordingLogSink logs;
        ScopedLogSink scope(&logs);
        TempDir dir;
        dir.Write("scenes/A.scene.json", R"({"objects": []})");
        dir.Write("prefabs/Car.prefab.json", R"({"name": "Car"})");
        dir.Write("data/Tuning.asset.json", R"({"type": "Tuning"})");
        dir.Write("build.json", c.buildList);
        World::Settings settings;
        settings.assetsDir = dir.Path();
        World world(settings);
        EXPECT_FALSE(world.LoadBuildList());
        EXPECT_TRUE(logs.Contains(c.expected)) << (logs.lines.empty() ? "" : logs.lines.back().message);
        // In the second case "scenes/A" is valid and comes before the bad entry, yet it is not
        // kept either.
        EXPECT_TRUE(world.BuildList().empty()) << "a refused list leaves no half-read list behind";
    }
    Log::SetConsoleEnabled(true);
}

} // namespace

TEST(WorldTest, AWorldMadeBesideAnotherHandsBackCurrentWhenItGoes) {
    // The editor checks a level in a world of its own while its view's world goes on: once the
    // check's world is gone, the view's tweens, routines and scene loads must still find theirs.
    World::Settings settings;
    auto view = std::make_unique<World>(settings);
    {
        World check(settings);
        EXPECT_EQ(World::Current(), &check);
    }
    EXPECT_EQ(World::Current(), view.get());
    // Gone out of the order they were made in: the one left is current, never a destroyed one.
    auto second = std::make_unique<World>(settings);
    // The older world goes first here, so its destruction must leave Current on the younger one
    // instead of restoring something older.
    view.reset();
    EXPECT_EQ(World::Current(), second.get());
    second.reset();
    EXPECT_EQ(World::Current(), nullptr);
}
