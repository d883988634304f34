/*
 * Checks that sound clips baked to disk can replace a recipe's synthesis and that a bad clip is
 * reported rather than played. The tests point BakedClips at a folder, load recipes through an
 * AssetDatabase, and then either read the samples or run the content validator. The folder is
 * shared static state, so it must be set before the first read of a recipe's samples and is
 * cleared again after each test. Falling back to synthesis yields plausible sound, so the captured
 * log lines are what tells a clip that was read from one that was skipped.
 */
#include "engine/audio/BakedClips.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentValidator.h"
#include "engine/log/Log.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Collects what is logged at levels other than Info, so a test can count and search the warnings.
// The text is copied because a string_view does not own it.
class WarningLines final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message, const LogColor*) override {
        if (level != LogLevel::Info) {
            lines.emplace_back(message);
        }
    }
    std::vector<std::string> lines;
};

/// Every shipped recipe, loaded from the real assets folder.
std::vector<const SoundRecipe*> ShippedRecipes(AssetDatabase& db) {
    // The pointers are not deleted here; callers keep `db` alive for as long as they use them.
    std::vector<const SoundRecipe*> recipes;
    for (const std::string& file : db.ListFiles()) {
        if (file.starts_with("audio/") && file.ends_with(".asset.json")) {
            std::string error;
            auto* recipe = dynamic_cast<const SoundRecipe*>(db.LoadDataAsset(file, error));
            // EXPECT rather than ASSERT, because ASSERT returns without a value and does not
            // compile in a function that returns one. A recipe that fails to load is reported and
            // left out.
            EXPECT_NE(recipe, nullptr) << file << ": " << error;
            if (recipe) {
                recipes.push_back(recipe);
            }
        }
    }
    return recipes;
}

class BakedClipsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // Runs even when an ASSERT ends the test early, so the next test does not inherit the folder
    // or a silenced console.
    void TearDown() override {
        BakedClips::SetFolder("");
        Log::SetConsoleEnabled(true);
    }
};

TEST_F(BakedClipsTest, TheBuildsClipsHoldExactlyWhatEachShippedRecipeSynthesizes) {
    // The clips the build baked (the game plays these) against synthesis now, sample for sample.
    AssetDatabase db(CLEARWAY_ASSETS_DIR);
    std::vector<const SoundRecipe*> recipes = ShippedRecipes(db);
    // Without a lower bound, an empty list would let the loop below pass without comparing
    // anything.
    ASSERT_GE(recipes.size(), 10u);
    BakedClips::SetFolder(CLEARWAY_BAKED_SOUNDS_DIR);
    WarningLines warnings;
    ScopedLogSink scoped(&warnings);
    for (const SoundRecipe* recipe : recipes) {
        // Samples already held by the recipe would be returned without touching the clip, and the
        // comparison would prove nothing about the file.
        ASSERT_TRUE(recipe->SamplesPending()) << recipe->AssetPath();
        std::vector<float> synthesized = recipe->Synthesize();
        std::span<const float> played = recipe->Samples(); // read from the baked clip
        // The sizes must match before the three-iterator std::equal below, which reads as many
        // synthesized values as there are played ones.
        ASSERT_EQ(played.size(), synthesized.size()) << recipe->AssetPath();
        EXPECT_TRUE(std::equal(played.begin(), played.end(), synthesized.begin())) << recipe->AssetPath();
    }
    // This shows the clips were really used: a missing or stale one falls back to synthesis, which
    // passes the sample comparison but logs a warning.
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

TEST_F(BakedClipsTest, AMissingCorruptOrStaleClipIsNamedAndTheRecipeSynthesizedInstead) {
    testing_support::TempDir assets, baked;
    const std::string recipeJson =
        R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.05, "_seed": 3,
            "_layers": [{"_oscillator": "Noise", "_frequencyStart": 440, "_volume": 0.5}]})";
    assets.Write("audio/Hiss.asset.json", recipeJson);
    const std::string clip = BakedClips::PathFor(baked.Path(), "audio/Hiss.asset.json");
    EXPECT_EQ(clip, baked.Path() + "/audio/Hiss.clip");

    std::vector<float> expected;
    BakedClips::Header header;
    {
        AssetDatabase db(assets.Path());
        std::string error;
        auto* recipe = dynamic_cast<const SoundRecipe*>(db.LoadDataAsset("audio/Hiss", error));
        ASSERT_NE(recipe, nullptr) << error;
        expected = recipe->Synthesize();
        // Copied out of the scope so it outlives the recipe. The count is 8000 × 0.05 = 400
        // samples.
        header = {recipe->RecipeHash(), recipe->SampleRate(), static_cast<uint32_t>(expected.size())};
    }
    // The header still matches the recipe, so the reader accepts these samples, and hearing 0.25
    // throughout proves they came from the file.
    std::vector<float> loud(expected.size(), 0.25f); // a stand-in the recipe would never make
    fs::create_directories(baked.Path() + "/audio");
    std::string error;
    ASSERT_TRUE(BakedClips::Write(clip, header, loud, error)) << error;

    struct Case {
        const char* name;
        // Applied to a freshly written good clip and recipe, just before the recipe is loaded.
        std::function<void()> damage;
        const char* problem; // "" when the clip is good
    };
    const Case cases[] = {
        {"good", [] {}, ""},
        {"missing", [&] { fs::remove(clip); }, "cannot open the baked clip"},
        {"truncated", [&] { fs::resize_file(clip, 30); }, "its header promises"},
        {"not a clip", [&] { std::ofstream(clip) << "RIFF....WAVEfmt and then some more bytes"; },
         "not a baked clip"},
        {"stale",
         [&] {
             // Only the seed digit changes, so rate and length still agree with the clip's header
             // and the recipe hash alone can reveal the mismatch. The 10 is the length of the
             // replaced text.
             assets.Write(
                 "audio/Hiss.asset.json",
                 std::string(recipeJson).replace(recipeJson.find("\"_seed\": 3"), 10, "\"_seed\": 4"));
         },
         "another version of its recipe"},
    };
    BakedClips::SetFolder(baked.Path());
    for (const Case& c : cases) {
        // Clip and recipe are both restored before the damage, so one case's harm does not reach
        // the next.
        ASSERT_TRUE(BakedClips::Write(clip, header, loud, error)) << error;
        assets.Write("audio/Hiss.asset.json", recipeJson);
        c.damage();
        WarningLines warnings;
        ScopedLogSink scoped(&warnings);
        // A new database per case reads the recipe file as it now stands and gives a recipe whose
        // samples are still to be made.
        AssetDatabase db(assets.Path());
        auto* recipe = dynamic_cast<const SoundRecipe*>(db.LoadDataAsset("audio/Hiss", error));
        ASSERT_NE(recipe, nullptr) << c.name << ": " << error;
        // Samples is called twice here, so the single warning expected below also shows that a
        // failed clip is not reported again on the second call.
        std::vector<float> played(recipe->Samples().begin(), recipe->Samples().end());
        if (*c.problem == '\0') {
            EXPECT_EQ(played, loud) << c.name << ": a good clip is played as it is";
            EXPECT_TRUE(warnings.lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(warnings.lines.size(), 1u) << c.name;
        EXPECT_NE(warnings.lines[0].find(clip), std::string::npos) << c.name << ": " << warnings.lines[0];
        EXPECT_NE(warnings.lines[0].find(c.problem), std::string::npos)
            << c.name << ": " << warnings.lines[0];
        // Compared with this recipe's own synthesis, not with `expected`, because the stale case
        // has loaded a different seed.
        EXPECT_EQ(played, recipe->Synthesize()) << c.name << ": synthesized instead";
    }
}

TEST_F(BakedClipsTest, TheValidatorNamesAMissingOrStaleClipFromItsHeaderAlone) {
    testing_support::TempDir assets, baked;
    assets.Write("audio/Beep.asset.json",
                 R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.05, "_layers": [{}]})");
    assets.Write("audio/Boop.asset.json",
                 R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.05, "_layers": [{}]})");
    assets.Write("audio/Gone.asset.json",
                 R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.05, "_layers": [{}]})");
    fs::create_directories(baked.Path() + "/audio");
    {
        AssetDatabase db(assets.Path());
        std::string error;
        // Gone is left out on purpose and so has no clip.
        for (const char* name : {"Beep", "Boop"}) {
            auto* recipe =
                dynamic_cast<const SoundRecipe*>(db.LoadDataAsset(std::string("audio/") + name, error));
            ASSERT_NE(recipe, nullptr) << error;
            std::vector<float> samples = recipe->Synthesize();
            ASSERT_TRUE(BakedClips::Write(BakedClips::PathFor(baked.Path(), recipe->AssetPath()),
                                          {recipe->RecipeHash(), 8000, static_cast<uint32_t>(samples.size())},
                                          samples, error));
        }
    }
    // Boop changed after it was baked (longer, so the clip's length is out of date too).
    assets.Write("audio/Boop.asset.json",
                 R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.06, "_layers": [{}]})");
    // ValidateContent receives only the assets folder, so the clip folder has to be set first.
    BakedClips::SetFolder(baked.Path());
    ContentValidation result = ValidateContent(assets.Path());
    std::string all;
    size_t clipProblems = 0;
    for (const std::string& p : result.problems) {
        all += p + "\n";
        // Adds 1 for each problem that mentions a clip file; other complaints about this tiny
        // assets folder do not affect the count.
        clipProblems += p.find(".clip") != std::string::npos;
    }
    // One for Gone and one for Boop. Boop's hash and its length (400 samples baked, 480 now) are
    // both out of date, yet it is reported once.
    EXPECT_EQ(clipProblems, 2u) << all;
    EXPECT_NE(all.find("Gone.asset.json: " + baked.Path() + "/audio/Gone.clip: cannot open"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Boop.asset.json: the baked clip " + baked.Path() +
                       "/audio/Boop.clip was made from "
                       "another version"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("Beep"), std::string::npos) << all;
}

} // namespace
