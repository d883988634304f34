// The game's shipped sounds, measured: every clip is below full scale, centred on zero, as long as
// its moment needs, and starts and ends without a click; the loops join without a seam.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/AssetDatabase.h"
#include "engine/trace/Trace.h"
#include "game/audio/AudioClipRefsSO.h"
#include "game/flow/GameManager.h"
#include "support/GameTestWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace engine;

namespace {

struct Measured {
    double seconds = 0.0;
    float peakDb = 0.0f;
    double dc = 0.0;
    float first = 0.0f;
    float last = 0.0f;
};

Measured Measure(const AudioClip& clip) {
    auto s = clip.Samples();
    Measured m;
    m.seconds = clip.Length();
    m.peakDb = 20.0f * std::log10(std::max(clip.PeakAmplitude(), 1e-9f));
    double sum = 0.0;
    for (float v : s) {
        sum += v;
    }
    m.dc = s.empty() ? 0.0 : sum / static_cast<double>(s.size());
    m.first = s.empty() ? 0.0f : s.front();
    m.last = s.empty() ? 0.0f : s.back();
    return m;
}

struct ClipCase {
    const char* path;
    double minSeconds;
    double maxSeconds;
    bool loop;
};

// A control's sound must be over before the next tap; a world sound as long as what it shows; the
// victory fanfare fits inside the level's one-second delay before the complete panel (plus a tail).
const ClipCase CLIPS[] = {
    {"audio/Button", 0.05, 0.15, false},    {"audio/Lever", 0.08, 0.25, false},
    {"audio/Wheel", 0.2, 1.0, true},        {"audio/DoorClose", 0.2, 0.5, false},
    {"audio/EngineStart", 0.8, 1.5, false}, {"audio/CarHit", 0.3, 0.8, false},
    {"audio/CarLand", 0.15, 0.5, false},    {"audio/CarBrake", 0.3, 0.8, false},
    {"audio/CranePickUp", 0.3, 0.8, false}, {"audio/Victory", 0.8, 2.0, false},
    {"audio/EngineLoop", 0.5, 2.0, true},   {"audio/Music", 16.0, 60.0, true},
    {"audio/Click", 0.03, 0.1, false},      {"audio/Purchase", 0.6, 1.5, false},
    {"audio/Denied", 0.15, 0.4, false},     {"audio/FailSting", 0.8, 1.5, false},
    {"audio/RoadLost", 0.5, 1.2, false},    {"audio/Coin", 0.1, 0.4, false},
};

TEST(SoundClipTest, EveryShippedClipIsCleanAndAsLongAsItsMomentNeeds) {
    AssetDatabase db(CLEARWAY_ASSETS_DIR);
    for (const ClipCase& c : CLIPS) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto* clip = dynamic_cast<AudioClip*>(db.LoadDataAsset(c.path, error));
        ASSERT_NE(clip, nullptr) << error;
        Measured m = Measure(*clip);
        std::printf("%-20s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS  dc %+.5f  ends %+.4f %+.4f\n", c.path,
                    m.seconds, m.peakDb, 20.0f * std::log10(std::max(clip->Rms(), 1e-9f)), m.dc, m.first,
                    m.last);
        EXPECT_GE(m.seconds, c.minSeconds);
        EXPECT_LE(m.seconds, c.maxSeconds);
        // Headroom: the loudest one-shot is played at 1.2 and the mixer adds voices together.
        EXPECT_LT(m.peakDb, -1.5f) << "too close to full scale";
        EXPECT_GT(m.peakDb, -20.0f) << "barely audible";
        EXPECT_LT(std::abs(m.dc), 0.005) << "DC offset";
        EXPECT_LT(std::abs(m.first), 0.02f) << "clicks as it starts";
        if (c.loop) {
            // The loop's end runs into its start: the step there must be no bigger than the wave's
            // own steps.
            auto s = clip->Samples();
            float largestStep = 0.0f;
            for (size_t i = 1; i < s.size(); ++i) {
                largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
            }
            EXPECT_LE(std::abs(m.first - m.last), largestStep + 1e-4f) << "a seam where the loop joins";
        } else {
            EXPECT_LT(std::abs(m.last), 0.02f) << "clicks as it ends";
        }
    }
}

TEST(SoundClipTest, TheClipCatalogueNamesEveryClipAndRefusesOneLeftOut) {
    AssetDatabase db(CLEARWAY_ASSETS_DIR);
    std::string error;
    auto* refs = dynamic_cast<game::AudioClipRefsSO*>(db.LoadDataAsset("data/audio/AudioClipRefs", error));
    ASSERT_NE(refs, nullptr) << error;
    for (auto* clip : {refs->buttonPress.Get(), refs->leverPushed.Get(), refs->steeringWheelTurned.Get(),
                       refs->carDoorClose.Get(), refs->carEngineStart.Get(), refs->carHit.Get(),
                       refs->carLand.Get(), refs->carBrake.Get(), refs->cranePickUp.Get(),
                       refs->victory.Get(), refs->uiClick.Get(), refs->purchase.Get(), refs->denied.Get(),
                       refs->failSting.Get(), refs->roadLost.Get(), refs->coin.Get()}) {
        EXPECT_NE(clip, nullptr);
    }

    testing_support::TempDir dir;
    dir.Write("audio/Beep.asset.json", R"({"type": "SoundRecipe", "_duration": 0.1,
        "_layers": [{"_oscillator": "Sine", "_frequencyStart": 880}]})");
    std::string refs9 = "{\n  \"type\": \"AudioClipRefsSO\"";
    for (const char* field : {"buttonPress", "leverPushed", "steeringWheelTurned", "carDoorClose",
                              "carEngineStart", "carHit", "carLand", "cranePickUp", "victory"}) {
        refs9 += std::string(",\n  \"") + field + "\": {\"asset\": \"audio/Beep\"}";
    }
    dir.Write("data/Refs.asset.json", refs9 + "\n}\n");
    AssetDatabase broken(dir.Path());
    EXPECT_EQ(broken.LoadDataAsset("data/Refs", error), nullptr);
    EXPECT_NE(error.find("Refs.asset.json:1:1"), std::string::npos) << error;
    EXPECT_NE(error.find("\"carBrake\" is not set"), std::string::npos) << error;
}

/// The shipped first level, played headless with the silent backend and the trace written.
class HeadlessSoundTest : public testing_support::GameTestWorld {};

// A level sweep starts thousands of headless runs: they hear every sound through the backend's
// records and the trace, and must never pay for synthesizing one.
TEST_F(HeadlessSoundTest, APlayedLevelHearsItsSoundsWithoutSynthesizingThem) {
    testing_support::TempDir traceDir;
    std::string error;
    ASSERT_TRUE(Trace::Open(traceDir.Path() + "/events.jsonl", error)) << error;
    ASSERT_TRUE(world->LoadBuildList());
    prefs->SetInt("TotalSceneCount", 4);
    ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    Step();
    game::GameManager::Instance()->LevelStart();
    StepSeconds(10); // the engine starts and runs, the vehicle brakes at the bridge
    Trace::Close();

    auto* backend = dynamic_cast<SilentAudioBackend*>(&world->GetSubsystem<AudioSystem>()->Backend());
    ASSERT_NE(backend, nullptr);
    std::set<std::string> heard;
    bool looped = false;
    for (const SilentAudioBackend::Record& r : backend->Records()) {
        heard.insert(r.clip);
        looped = looped || r.loop;
    }
    EXPECT_TRUE(heard.count("CarBrake")) << "the brake at the bridge";
    EXPECT_TRUE(looped) << "a looping source, which times itself by its clip's length";
    EXPECT_NE(traceDir.Read("events.jsonl").find(R"("kind":"sound","clip":"CarBrake")"), std::string::npos);
    for (const std::string& name : heard) {
        auto* clip = dynamic_cast<AudioClip*>(world->Assets().LoadDataAsset("audio/" + name, error));
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_TRUE(clip->SamplesPending()) << name << " was synthesized by a run that never plays it";
        EXPECT_GT(clip->Length(), 0.0) << name;
    }
}

} // namespace
