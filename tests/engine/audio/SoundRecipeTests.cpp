/*
 * Writes small JSON recipes to a temporary assets folder, loads them through the asset database
 * and measures the sound that comes out. Exact samples are compared only where they can be
 * predicted; elsewhere the tests use length, peak, RMS and the rate of zero crossings. They also
 * cover when the samples are made, which recipes are refused and with what message, and how a
 * prefab's AudioSource receives a recipe as its clip. Loading only validates and records the
 * recipe, and the first reader of the samples triggers the synthesis.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "support/TestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

/// Writes recipe files into a temporary assets folder and loads them.
class SoundRecipeTest : public ::testing::Test {
protected:
    // The console switch is static, so TearDown turns it back on for the tests that follow.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    /// Loads `json` as audio/<name>; null with `error` set when it is refused.
    const SoundRecipe* Load(const std::string& name, const std::string& json, std::string& error) {
        // The file has to exist before the load, which names it by path without the `.asset.json`
        // ending.
        dir.Write("audio/" + name + ".asset.json", json);
        DataAsset* asset = db.LoadDataAsset("audio/" + name, error);
        // A cast from null gives null, so a refused file and an asset of another type look the
        // same to the caller.
        return dynamic_cast<const SoundRecipe*>(asset);
    }
    const SoundRecipe* LoadOk(const std::string& name, const std::string& json) {
        std::string error;
        const SoundRecipe* recipe = Load(name, json, error);
        // This records a failure but still returns the null pointer, so callers check it
        // themselves before using it.
        EXPECT_NE(recipe, nullptr) << error;
        return recipe;
    }

    // Declared before `db`, whose initializer uses its path. Members are destroyed in reverse, so
    // the database also goes before the folder does.
    testing_support::TempDir dir;
    AssetDatabase db{dir.Path()};
};

/// Sign changes between [from, to) seconds of the clip.
int ZeroCrossings(const AudioClip& clip, double from, double to) {
    auto s = clip.Samples();
    size_t a = static_cast<size_t>(from * clip.SampleRate());
    // The end is limited to the clip's length, so a window may reach past the last sample.
    size_t b = std::min(s.size(), static_cast<size_t>(to * clip.SampleRate()));
    int crossings = 0;
    // Starts one past the window's first sample because each step looks back at the one before.
    for (size_t i = a + 1; i < b; ++i) {
        // Zero counts as positive, so passing exactly through it is one change, not two: -0.1, 0,
        // 0.1 gives a single crossing.
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) {
            ++crossings;
        }
    }
    return crossings;
}

TEST_F(SoundRecipeTest, SineHasRequestedLengthPeakAndRms) {
    const SoundRecipe* clip =
        LoadOk("Tone", R"({"type": "SoundRecipe", "_sampleRate": 22050, "_duration": 0.5,
        "_layers": [{"_oscillator": "Sine", "_frequencyStart": 440, "_volume": 0.5}]})");
    ASSERT_NE(clip, nullptr);
    // 22050 samples per second for 0.5 s is 11025.
    EXPECT_EQ(clip->Samples().size(), 11025u);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    EXPECT_NEAR(clip->PeakAmplitude(), 0.5f, 0.005f);
    // The RMS of a sine is its peak over the square root of 2, here about 0.354. The tolerance
    // leaves room for the layer's default envelope.
    EXPECT_NEAR(clip->Rms(), 0.5f / std::sqrt(2.0f), 0.01f);
    // A steady 440 Hz sine crosses zero twice per cycle.
    EXPECT_NEAR(ZeroCrossings(*clip, 0.0, 0.5), 440, 3);
    auto pcm = clip->ToPcm16();
    ASSERT_EQ(pcm.size(), clip->Samples().size());
    // Half of full scale is about 16383; the margin of 200 is roughly 0.6% of full scale.
    EXPECT_NEAR(*std::max_element(pcm.begin(), pcm.end()), 0.5 * 32767, 200);
}

TEST_F(SoundRecipeTest, SilentLayersAndZeroGainGiveSilence) {
    // Silence is reached at three separate stages: the layer's volume, the master gain, and an
    // envelope that drops to a sustain level of 0 at once.
    struct Case {
        const char* name;
        const char* json;
    } cases[] = {
        {"ZeroVolume", R"({"type": "SoundRecipe", "_duration": 0.2, "_layers": [
            {"_oscillator": "Square", "_volume": 0}, {"_oscillator": "Noise", "_volume": 0}]})"},
        {"ZeroGain", R"({"type": "SoundRecipe", "_duration": 0.2, "_masterGain": 0, "_layers": [
            {"_oscillator": "Saw", "_volume": 1}]})"},
        {"ZeroSustain", R"({"type": "SoundRecipe", "_duration": 0.2, "_layers": [{"_oscillator": "Triangle",
            "_envelope": {"_attack": 0, "_decay": 0, "_sustain": 0, "_release": 0}}]})"},
    };
    for (const Case& c : cases) {
        const SoundRecipe* clip = LoadOk(c.name, c.json);
        ASSERT_NE(clip, nullptr) << c.name;
        // Silence must still be a clip of real length; an empty one would also have zero peak and
        // RMS.
        EXPECT_GT(clip->Samples().size(), 0u) << c.name;
        EXPECT_EQ(clip->PeakAmplitude(), 0.0f) << c.name;
        EXPECT_EQ(clip->Rms(), 0.0f) << c.name;
    }
}

TEST_F(SoundRecipeTest, LayersMixWithOffsetsEnvelopesAndClamping) {
    // A quiet layer from the start, a loud square joining at 0.25 s: the mix is clamped to 1.
    const SoundRecipe* clip = LoadOk("Mix", R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.5,
        "_masterGain": 2, "_layers": [
          {"_oscillator": "Sine", "_frequencyStart": 100, "_volume": 0.1},
          {"_oscillator": "Square", "_frequencyStart": 100, "_volume": 1, "_startOffset": 0.25,
           "_envelope": {"_attack": 0.05, "_decay": 0, "_sustain": 1, "_release": 0.1}}]})");
    ASSERT_NE(clip, nullptr);
    auto s = clip->Samples();
    float earlyPeak = 0.0f, latePeak = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        // Sample 2000 is where the square joins: 0.25 s × 8000.
        float& peak = i < 2000 ? earlyPeak : latePeak;
        peak = std::max(peak, std::abs(s[i]));
    }
    EXPECT_NEAR(earlyPeak, 0.2f, 0.01f) << "the first layer alone, doubled by the gain";
    // Unclamped, the square alone would reach 1 × 2 = 2, so an exact 1 shows the limit is applied
    // after the gain.
    EXPECT_EQ(latePeak, 1.0f) << "the loud mix is clamped";
    EXPECT_EQ(clip->PeakAmplitude(), 1.0f);
    // The square's attack ramps up from 0 at its start, and the release fades to 0 at the end.
    EXPECT_LT(std::abs(s[2001]), 0.25f);
    // The 100 Hz sine has 80 samples per cycle, so the last sample, 3999, is one step short of a
    // whole cycle and contributes at most about 0.016. The square is at the very end of its
    // 800-sample release.
    EXPECT_LT(std::abs(s.back()), 0.05f);
}

TEST_F(SoundRecipeTest, PitchSweepChangesZeroCrossingRate) {
    const char* linear = R"({"type": "SoundRecipe", "_duration": 1, "_layers": [
        {"_frequencyStart": 200, "_frequencyEnd": 2000, "_sweep": "Linear"}]})";
    const char* exponential = R"({"type": "SoundRecipe", "_duration": 1, "_layers": [
        {"_frequencyStart": 200, "_frequencyEnd": 2000, "_sweep": "Exponential"}]})";
    const SoundRecipe* lin = LoadOk("Lin", linear);
    const SoundRecipe* exp = LoadOk("Exp", exponential);
    // EXPECT in LoadOk does not stop the test, so both pointers are checked before they are
    // dereferenced.
    ASSERT_TRUE(lin && exp);
    // Crossings per 0.1 s window = 2 × mean frequency × 0.1.
    EXPECT_NEAR(ZeroCrossings(*lin, 0.0, 0.1), 2 * 290 * 0.1, 3);
    // The linear sweep is 200 + 1800t Hz. Its mean over a window is the value at the middle, so
    // 0.95 s gives 1910 Hz and 382 crossings; the first window, centred on 0.05 s, gives 290 Hz
    // and 58.
    EXPECT_NEAR(ZeroCrossings(*lin, 0.9, 1.0), 2 * 1910 * 0.1, 3);
    // Halfway, linear is at 1100 Hz, exponential at the geometric mean, about 632 Hz.
    EXPECT_NEAR(ZeroCrossings(*lin, 0.45, 0.55), 2 * 1100 * 0.1, 3);
    // The geometric mean is the square root of 200 × 2000. About 127 crossings are expected here
    // against 220 for the linear sweep, so the two shapes cannot be confused.
    EXPECT_NEAR(ZeroCrossings(*exp, 0.45, 0.55), 2 * 633 * 0.1, 4);
}

TEST_F(SoundRecipeTest, NoiseIsSeededAndRepeatable) {
    const char* json = R"({"type": "SoundRecipe", "_duration": 0.1, "_seed": 7, "_layers": [
        {"_oscillator": "Noise", "_volume": 0.8}]})";
    // The same JSON under two names: the noise must depend on the seed, not on the asset's name or
    // on the order of loading.
    const SoundRecipe* a = LoadOk("NoiseA", json);
    const SoundRecipe* b = LoadOk("NoiseB", json);
    const SoundRecipe* other = LoadOk("NoiseC", R"({"type": "SoundRecipe", "_duration": 0.1, "_seed": 8,
        "_layers": [{"_oscillator": "Noise", "_volume": 0.8}]})");
    ASSERT_TRUE(a && b && other);
    EXPECT_TRUE(std::equal(a->Samples().begin(), a->Samples().end(), b->Samples().begin()));
    EXPECT_FALSE(std::equal(a->Samples().begin(), a->Samples().end(), other->Samples().begin()));
    // Uniform noise between -0.8 and 0.8 should come close to its limit over this many samples but
    // must not pass it.
    EXPECT_GT(a->PeakAmplitude(), 0.7f);
    EXPECT_LE(a->PeakAmplitude(), 0.8f);
    // The RMS of a uniform distribution is its limit over the square root of 3, here about 0.462.
    EXPECT_NEAR(a->Rms(), 0.8f / std::sqrt(3.0f), 0.05f) << "uniform white noise";
}

/// The samples are made on first use: whichever reader comes first, they are what the recipe
/// describes, and the length is known without them.
TEST_F(SoundRecipeTest, SamplesAreMadeOnFirstUseAndTheLengthIsKnownBefore) {
    // A 1 kHz square at 8 kHz: four samples up, four down, at the layer's volume (no envelope).
    // 0.0123 s rounds to 98 samples, a length that shows a count taken other than the synthesis's.
    const char* square = R"({"type": "SoundRecipe", "_sampleRate": 8000, "_duration": 0.0123, "_layers": [
        {"_oscillator": "Square", "_frequencyStart": 1000, "_volume": 0.5,
         "_envelope": {"_attack": 0, "_decay": 0, "_sustain": 1, "_release": 0}}]})";
    std::vector<float> expected(98);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Integer division numbers the half cycles and an even number is high: i = 5 gives 5 / 4 =
        // 1, which is odd, so -0.5.
        expected[i] = (i / 4) % 2 == 0 ? 0.5f : -0.5f;
    }
    using Reader = std::function<void(const AudioClip&)>;
    // Each entry is the first call to touch the samples of its own recipe. In the ToPcm16 entry,
    // index 4 is the first low sample, at half of the negative range.
    const std::pair<const char*, Reader> firstReaders[] = {
        {"Samples", [](const AudioClip& c) { (void)c.Samples(); }},
        {"PeakAmplitude", [](const AudioClip& c) { EXPECT_EQ(c.PeakAmplitude(), 0.5f); }},
        {"Rms", [](const AudioClip& c) { EXPECT_FLOAT_EQ(c.Rms(), 0.5f); }},
        {"ToPcm16", [](const AudioClip& c) { EXPECT_EQ(c.ToPcm16().at(4), -16384); }},
    };
    for (const auto& [name, read] : firstReaders) {
        SCOPED_TRACE(name);
        // A separate asset name per reader gives each a recipe whose samples nobody has asked for
        // yet.
        const SoundRecipe* clip = LoadOk(std::string("Square") + name, square);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->SamplesPending()) << "loading must not synthesize";
        EXPECT_EQ(clip->SampleRate(), 8000);
        // The length comes from the whole sample count, 98 / 8000 = 0.01225 s, and not from the
        // 0.0123 s written in the recipe.
        EXPECT_DOUBLE_EQ(clip->Length(), 98.0 / 8000);
        EXPECT_TRUE(clip->SamplesPending()) << "the length must not synthesize";
        read(*clip);
        EXPECT_FALSE(clip->SamplesPending());
        auto s = clip->Samples();
        // The form with four iterators also fails when the lengths differ.
        EXPECT_TRUE(std::equal(s.begin(), s.end(), expected.begin(), expected.end()));
        EXPECT_DOUBLE_EQ(clip->Length(), 98.0 / 8000);
        // The same address as before means the later calls did not build a new buffer.
        EXPECT_EQ(clip->Samples().data(), s.data()) << "made once";
    }

    // Samples set in code win over the ones still to be made, and stay.
    ASSERT_NE(LoadOk("Replaced", square), nullptr);
    std::string error;
    // Loaded again by path because LoadOk returns a const pointer and SetSamples needs a mutable
    // one.
    auto* replaced = dynamic_cast<SoundRecipe*>(db.LoadDataAsset("audio/Replaced", error));
    ASSERT_NE(replaced, nullptr) << error;
    ASSERT_TRUE(replaced->SamplesPending());
    // Done while the samples are still pending, so a later read that synthesized anyway would
    // overwrite these two values and show up below.
    ASSERT_TRUE(replaced->SetSamples({0.25f, 0.25f}, 100));
    EXPECT_FALSE(replaced->SamplesPending());
    EXPECT_EQ(replaced->Samples().size(), 2u);
    EXPECT_EQ(replaced->PeakAmplitude(), 0.25f);
    // Two samples at the new rate of 100 per second last 0.02 s; the recipe's own length and rate
    // no longer count.
    EXPECT_DOUBLE_EQ(replaced->Length(), 0.02);
}

TEST_F(SoundRecipeTest, BadRecipesAreRefusedWithClearErrors) {
    // `message` is a part of the expected error. Some cases break a single field's range, others a
    // rule between fields: an end frequency of 0.5 lies within 0 to 20000 but is still refused for
    // its layer, and a start offset of 1 s is refused because it equals the duration.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"type": "SoundRecipe", "_duration": 0, "_layers": [{}]})", "_duration 0 s must be more than 0"},
        {R"({"type": "SoundRecipe", "_duration": 61, "_layers": [{}]})", "at most 60 s"},
        {R"({"type": "SoundRecipe", "_duration": -1, "_layers": [{}]})", "must be more than 0"},
        {R"({"type": "SoundRecipe", "_layers": []})", "has no _layers"},
        {R"({"type": "SoundRecipe", "_layers": [{"_frequencyStart": 0}]})", "outside the range 1 to 20000"},
        {R"({"type": "SoundRecipe", "_layers": [{"_frequencyEnd": 25000}]})", "outside the range 0 to 20000"},
        {R"({"type": "SoundRecipe", "_layers": [{"_frequencyEnd": 0.5}]})", "layer 0: _frequencyEnd 0.5 Hz"},
        {R"({"type": "SoundRecipe", "_layers": [{"_oscillator": "Buzz"}]})", "Buzz"},
        {R"({"type": "SoundRecipe", "_layers": [{"_volume": 1.5}]})", "outside the range 0 to 1"},
        {R"({"type": "SoundRecipe", "_layers": [{"_envelope": {"_sustain": 2}}]})", "'_sustain'"},
        {R"({"type": "SoundRecipe", "_duration": 1, "_layers": [{}, {"_startOffset": 1}]})",
         "layer 1: _startOffset 1 s"},
        {R"({"type": "SoundRecipe", "_sampleRate": 100, "_layers": [{}]})", "'_sampleRate'"},
        {R"({"type": "SoundRecipe", "_layers": [{"_pitch": 3}]})", "unknown field '_pitch'"},
        {R"({"type": "AudioClip"})", "write a \"SoundRecipe\""},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string error;
        // The running number gives each case its own asset, so no result can come from a recipe
        // loaded earlier.
        const SoundRecipe* recipe = Load("Bad" + std::to_string(index++), c.json, error);
        EXPECT_EQ(recipe, nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

/// An asset reference to a recipe fills an AudioClip field.
class SoundRecipeReferenceTest : public testing_support::TestWorld {
protected:
    // Makes the world's asset database read the temporary folder the test writes into.
    std::string AssetsDir() const override { return dir.Path(); }
    testing_support::TempDir dir;
};

TEST_F(SoundRecipeReferenceTest, RecipePathFillsAudioSourceClip) {
    // Recipe and prefab are both written before LoadPrefab, which has to resolve the reference
    // from one to the other.
    dir.Write("audio/Horn.asset.json", R"({"type": "SoundRecipe", "_duration": 0.25, "_layers": [
        {"_oscillator": "Square", "_frequencyStart": 330, "_volume": 0.4}]})");
    dir.Write("prefabs/Car.prefab.json", R"({"name": "Car", "components": [
        {"type": "AudioSource", "_clip": {"asset": "audio/Horn"}, "_volume": 0.7, "_loop": true}]})");
    std::string error;
    GameObject* car = world->Assets().LoadPrefab("prefabs/Car", error);
    ASSERT_NE(car, nullptr) << error;
    auto* source = car->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->AssetName(), "Horn");
    EXPECT_NEAR(source->Clip()->Length(), 0.25, 1e-9);
    // The clip keeps the layer's own peak of 0.4. The source's volume of 0.7 is held separately
    // and is not multiplied into the samples.
    EXPECT_NEAR(source->Clip()->PeakAmplitude(), 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
    EXPECT_TRUE(source->Loop());
}

} // namespace
