/*
 * Writes small content folders into a temporary directory, runs ValidateContent over them and
 * checks how many problems come back, their wording and their file:line:column; the last test runs
 * it over the game's real assets and expects none. The positions depend on the exact spaces and
 * line breaks of the JSON texts, so reformatting one of them breaks its expectations. The tests
 * share the console switch of Log, which each turns off before validating and on again before its
 * first check.
 */
#include "engine/content/ContentValidator.h"
#include "engine/log/Log.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace engine;
using testing_support::TempDir;

namespace {

// Four problems are due: one in the prefab, one in scene A and two in scene B. No scene uses the
// broken prefab, so it must be found by looking through the prefabs themselves.
TEST(ContentValidationTest, ReportsEveryProblemAndGoesOnAfterABrokenFile) {
    Log::SetConsoleEnabled(false);
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json", "scenes/B.scene.json"]})");
    dir.Write("prefabs/Broken.prefab.json", R"({"name": "Broken", "components": [{"type": "BoxColider"}]})");
    dir.Write("scenes/A.scene.json", "{\"objects\": [\n {\"name\": 3}]}");
    dir.Write("scenes/B.scene.json",
              R"({"objects": [{"name": "Rock", "components": [{"type": "MeshCollider"}]},
        {"name": "Stone", "components": [{"type": "MeshCollider"}]}]})");
    ContentValidation result = ValidateContent(dir.Path());
    // Back on before the checks, because a failed ASSERT leaves the test at once and would keep
    // the console silent for the tests that follow.
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    ASSERT_EQ(result.problems.size(), 4u) << all;
    EXPECT_NE(all.find("Broken.prefab.json:1:44: /components/0/type: unknown component type 'BoxColider' "
                       "(closest: BoxCollider"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("A.scene.json:2:11: /objects/0/name: expected a string"), std::string::npos) << all;
    EXPECT_NE(all.find("'Rock': MeshCollider has no triangles"), std::string::npos) << all;
    EXPECT_NE(all.find("'Stone': MeshCollider has no triangles"), std::string::npos) << all;
    // Scene A counts as well, although it has a problem.
    EXPECT_EQ(result.scenes, 2u);
}

// A broken prefab comes back wrapped from every file that instances it, directly or through another
// prefab: it is one problem at the prefab's own line, the files that use it on one line beneath.
TEST(ContentValidationTest, ReportsABrokenPrefabOnceWithTheFilesThatUseIt) {
    Log::SetConsoleEnabled(false);
    TempDir dir;
    dir.Write("build.json",
              R"({"scenes": ["scenes/A.scene.json", "scenes/B.scene.json", "scenes/C.scene.json"]})");
    dir.Write("prefabs/Broken.prefab.json",
              "{\"name\": \"Broken\",\n \"components\": [{\"type\": \"BoxColider\"}]}");
    dir.Write("prefabs/Outer.prefab.json",
              R"({"name": "Outer", "children": [{"prefab": "prefabs/Broken"}]})");
    for (const char* scene : {"A", "B"}) {
        dir.Write(std::string("scenes/") + scene + ".scene.json",
                  "{\"objects\": [\n {\"name\": \"X\", \"prefab\": \"prefabs/Broken\"},\n"
                  " {\"name\": \"Y\", \"prefab\": \"prefabs/Broken\"}]}");
    }
    // This scene reaches the broken prefab through Outer, and is listed at the place where it asks
    // for Outer.
    dir.Write("scenes/C.scene.json",
              "{\"objects\": [\n\n {\"name\": \"Z\", \"prefab\": \"prefabs/Outer\"}]}");
    ContentValidation result = ValidateContent(dir.Path());
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    // Must stop the test on failure, since the next line reads the first problem.
    ASSERT_EQ(result.problems.size(), 1u) << all;
    const std::string& only = result.problems[0];
    EXPECT_EQ(only.find(dir.Path() +
                        "/prefabs/Broken.prefab.json:2:26: /components/0/type: unknown component "
                        "type 'BoxColider'"),
              0u)
        << only;
    // Each using file once, at the place it asks for the prefab.
    EXPECT_NE(only.find("\n    used by 4 files: " + dir.Path() + "/prefabs/Outer.prefab.json:1:"),
              std::string::npos)
        << only;
    for (const char* place :
         {"/scenes/A.scene.json:2:26", "/scenes/B.scene.json:2:26", "/scenes/C.scene.json:3:26"}) {
        EXPECT_NE(only.find(dir.Path() + place), std::string::npos) << place << "\n" << only;
    }
    // One line break means two lines: the problem itself, and beneath it the four files that use
    // the prefab.
    EXPECT_EQ(std::count(only.begin(), only.end(), '\n'), 1) << only;
}

// Every prop a level places from the props' folder is listed in the kit's prop catalogue.
TEST(ContentValidationTest, ReportsAPropMissingFromTheCatalogueOncePerLevel) {
    Log::SetConsoleEnabled(false);
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
    dir.Write("prefabs/scenery/Tree.prefab.json", R"({"name": "Tree"})");
    dir.Write("prefabs/scenery/Lamp.prefab.json", R"({"name": "Lamp"})");
    // Neither in the catalogue nor in the props' folder prefabs/scenery, so placing it must bring
    // no problem.
    dir.Write("prefabs/Sign.prefab.json", R"({"name": "Sign"})");
    dir.Write("data/catalogues/props/Tree.asset.json",
              R"({"type": "PropSO", "propPrefab": {"asset": "prefabs/scenery/Tree"}})");
    dir.Write("data/catalogues/PropRefs.asset.json",
              R"({"type": "PropRefsSO", "propSOList": [{"asset": "data/catalogues/props/Tree"}]})");
    dir.Write("scenes/Level.scene.json", R"({"objects": [
        {"name": "Tree1", "prefab": "prefabs/scenery/Tree"},
        {"name": "Sign", "prefab": "prefabs/Sign"},
        {"name": "Scenery", "children": [
          {"name": "Lamp1", "prefab": "prefabs/scenery/Lamp"},
          {"name": "Lamp2", "prefab": "prefabs/scenery/Lamp"}]}]})");
    ContentValidation result = ValidateContent(dir.Path());
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    ASSERT_EQ(result.problems.size(), 1u) << all;
    EXPECT_NE(result.problems[0].find("Level.scene.json:5:11: /objects/2/children/0: 'Lamp1': the prop "
                                      "'prefabs/scenery/Lamp' is in no catalogue"),
              std::string::npos)
        << all;
}

TEST(ContentValidationTest, TheShippedContentPasses) {
    Log::SetConsoleEnabled(false);
    ContentValidation result = ValidateContent(CLEARWAY_ASSETS_DIR);
    Log::SetConsoleEnabled(true);
    std::string all;
    for (auto& p : result.problems) {
        all += p + "\n";
    }
    EXPECT_TRUE(result.problems.empty()) << all;
    // Guards against a pass that comes from finding no scenes to check.
    EXPECT_GE(result.scenes, 4u);
}

} // namespace
