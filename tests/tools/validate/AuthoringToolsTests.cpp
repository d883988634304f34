#include "engine/render/Texture.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace testing_support;

namespace {

// Error output is merged into the captured text, so the tests can look for messages on either
// stream. `args` goes to the shell as it stands, so callers quote the paths in it.
std::string Validate(const std::string& args) {
    return ShellQuote(CLEARWAY_VALIDATE_PATH) + " " + args + " 2>&1";
}

TEST(CataloguesListingTest, ListsTheKitsCataloguesAndRefusesABrokenOneAtItsPlace) {
    ProcessResult kit = RunProcess(Validate("--catalogues " + ShellQuote(CLEARWAY_ASSETS_DIR)));
    ASSERT_EQ(kit.exitCode, 0) << kit.output;
    // The catalogue entries stop at the comma, leaving the rest of the line open, while the
    // entries ending in a line break pin a mapping up to its end.
    for (const char* line :
         {"data/catalogues/SituationRefs.asset.json (situations,",
          "data/catalogues/RoadRefs.asset.json (roads,", "data/catalogues/PuzzleRefs.asset.json (puzzles,",
          "data/catalogues/PropRefs.asset.json (props,", "data/catalogues/PathRefs.asset.json (paths,",
          "  ColoredRoad -> ColoredRoad\n", "  BridgePuzzle -> Bridge\n", "  LoopPath -> LoopPath\n"}) {
        EXPECT_NE(kit.output.find(line), std::string::npos) << line << "\n" << kit.output;
    }

    TempDir dir;
    // The reference points at an asset that was never written. Its object opens at column 18 of
    // the second line, after the indentation, the key and the opening bracket, which gives the
    // 2:18 expected below.
    dir.Write("data/catalogues/Props.asset.json", R"({"type": "PropRefsSO",
  "propSOList": [{"asset": "data/catalogues/Missing"}]})");
    ProcessResult broken = RunProcess(Validate("--catalogues " + ShellQuote(dir.Path())));
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.output.find("Props.asset.json:2:18: /propSOList/0:"), std::string::npos)
        << broken.output;
}

// The fog's own colour and density reach its renderer on its first frame in play; the preview runs
// no frame, so a lit fog layer in the picture shows the edit-time looks were applied.
TEST(ScenePreviewTest, RendersTheSceneAsAuthoredWithTheEditTimeLooksApplied) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no DISPLAY is set: the preview renders in a window";
    }
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/Fog.scene.json"]})");
    // The material is blue with zero intensity, so neither its colour nor its density can produce
    // the white fog looked for below.
    dir.Write("materials/Fog.asset.json", R"({"type": "Material", "_shader": "VerticalFog",
  "_colors": [{"name": "_Color", "value": [0, 0, 1, 1]}], "_floats": [{"name": "_Intensity", "value": 0}]})");
    // The camera sits 10 units up and looks straight down on a 40 by 40 slab, so the fog layer
    // covers the middle of the picture.
    auto scene = [](float intensity) {
        return R"({"objects": [
 {"name": "Eye", "tag": "MainCamera", "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
  "components": [{"type": "Camera", "_clearFlags": "SolidColor", "_clearColor": [0, 0, 0, 1]}]},
 {"name": "Mist", "components": [
  {"type": "MeshFilter", "_primitive": "Box", "_size": [40, 0.05, 40]},
  {"type": "MeshRenderer", "_materials": [{"asset": "materials/Fog"}]},
  {"type": "VerticalFog", "_fogColor": [1, 1, 1, 1], "_fogIntensity": )" +
               std::to_string(intensity) + "}]}]}";
    };
    // Both calls reuse the same scene file and picture path. The exit code check therefore matters
    // on the second call, when a picture from the first is already there.
    auto centre = [&](float intensity) {
        dir.Write("scenes/Fog.scene.json", scene(intensity));
        std::string png = dir.Path() + "/preview.png";
        // The leak check at exit stops every thread, the software GL driver's among them, and on a
        // heavily loaded machine its tracer has crashed on them; the renderer the preview uses is checked
        // for leaks in-process by the render tests.
        ProcessResult r = RunProcess("ASAN_OPTIONS=detect_leaks=0 " +
                                     Validate("--preview scenes/Fog --screenshot " + ShellQuote(png) +
                                              " --size 96x96 " + ShellQuote(dir.Path())));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(png, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture picture;
        std::string error;
        EXPECT_TRUE(picture.LoadImage(bytes.data(), bytes.size(), png, error)) << error;
        // The middle pixel of the 96 by 96 picture.
        return picture.GetPixel(48, 48);
    };
    glm::vec4 lit = centre(5.0f);
    // Red tells the two colours apart: white has it in full, the material's blue has none.
    EXPECT_GT(lit.r, 0.8f) << "the component's white, not the material's blue";
    EXPECT_GT(lit.b, 0.8f);
    // The same scene with just the component's intensity changed, which ties the white above to
    // that value.
    glm::vec4 clear = centre(0.0f);
    EXPECT_LT(clear.r + clear.g + clear.b, 0.1f) << "no density: the black background";

    ProcessResult missing =
        RunProcess(Validate("--preview scenes/Nope --screenshot x.png " + ShellQuote(dir.Path())));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("scenes/Nope"), std::string::npos) << missing.output;
}

// A shipped level is shown started, its 3D dashboard over the lower screen; as authored, before
// any frame, the start screen's vehicle menu stands in front of it on black.
TEST(ScenePreviewTest, ALevelIsShownStartedWithItsDashboardUnlessAskedForAsAuthored) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no DISPLAY is set: the preview renders in a window";
    }
    TempDir dir;
    auto panel = [&](const std::string& extra) {
        std::string png = dir.Path() + "/level.png";
        ProcessResult r = RunProcess("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                                     Validate("--preview scenes/Level7 --screenshot " + ShellQuote(png) +
                                              " --size 270x480 " + extra + ShellQuote(CLEARWAY_ASSETS_DIR)));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(png, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Texture picture;
        std::string error;
        EXPECT_TRUE(picture.LoadImage(bytes.data(), bytes.size(), png, error)) << error;
        return picture.GetPixel(15, 5); // bottom-left origin: the dashboard's panel, left of the menu's BACK
    };
    glm::vec4 started = panel("");
    EXPECT_LT(started.r + started.g + started.b, 0.6f);
    EXPECT_GT(started.b, started.r + 0.03f) << "the navy dashboard panel";
    glm::vec4 authored = panel("--as-authored ");
    EXPECT_LT(authored.r + authored.g + authored.b, 0.05f) << "the black behind the vehicle menu";
}

TEST(ScenePreviewTest, WithoutADisplayThePreviewSaysWhatTheValidatorCanDoInstead) {
    ProcessResult run =
        RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                   Validate("--preview scenes/Level1 --screenshot x.png " + ShellQuote(CLEARWAY_ASSETS_DIR)));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("validate without them"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("--headless"), std::string::npos)
        << "the validator has no --headless: " << run.output;
}

} // namespace
