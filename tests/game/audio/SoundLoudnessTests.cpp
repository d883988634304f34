// How loud each shipped sound is heard, against the others: the mix's targets (docs/audio.md).

#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "game/audio/AudioClipRefsSO.h"
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

using namespace engine;
using game::AudioClipRefsSO;
using game::SoundManager;

namespace {

/// The window of the short-term loudness, in seconds.
constexpr double WINDOW = 0.4;

/// Short-term loudness, unweighted: the largest RMS over any 400 ms of the clip (a clip shorter than
/// the window is measured with the silence after it, as the ear hears a short blip as quieter), in
/// dBFS, after the volume the game plays it at.
double ShortTermDb(const AudioClip& clip, float volume) {
    auto s = clip.Samples();
    size_t window = static_cast<size_t>(std::lround(WINDOW * clip.SampleRate()));
    double sum = 0.0;
    double best = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) {
            sum -= static_cast<double>(s[i - window]) * s[i - window];
        }
        best = std::max(best, sum);
    }
    double rms = std::sqrt(std::max(best, 0.0) / static_cast<double>(window)) * volume;
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

/// What a sound is for decides how loud it may be: the moments the player should notice (a start,
/// a win, a loss, a purchase) are the loudest and level with each other; world sounds sit a little
/// under them; touches and clicks, heard many times, under those.
enum class Role { Moment, World, Touch };

struct LoudnessCase {
    const char* what;
    Ref<AudioClip> AudioClipRefsSO::*clip;
    float volume;
    Role role;
};

const LoudnessCase SOUNDS[] = {
    {"engine start", &AudioClipRefsSO::carEngineStart, SoundManager::ENGINE_START, Role::Moment},
    {"victory", &AudioClipRefsSO::victory, SoundManager::VICTORY, Role::Moment},
    {"purchase", &AudioClipRefsSO::purchase, SoundManager::PURCHASE, Role::Moment},
    {"fail sting", &AudioClipRefsSO::failSting, SoundManager::FAIL_STING, Role::Moment},
    {"road lost", &AudioClipRefsSO::roadLost, SoundManager::ROAD_LOST, Role::Moment},
    {"hit", &AudioClipRefsSO::carHit, SoundManager::HIT, Role::World},
    {"brake", &AudioClipRefsSO::carBrake, SoundManager::BRAKE, Role::World},
    {"land", &AudioClipRefsSO::carLand, SoundManager::LAND, Role::World},
    {"door", &AudioClipRefsSO::carDoorClose, SoundManager::DOOR, Role::World},
    {"crane", &AudioClipRefsSO::cranePickUp, SoundManager::CRANE, Role::World},
    {"button", &AudioClipRefsSO::buttonPress, SoundManager::BUTTON, Role::Touch},
    {"lever", &AudioClipRefsSO::leverPushed, SoundManager::LEVER, Role::Touch},
    {"wheel", &AudioClipRefsSO::steeringWheelTurned, SoundManager::WHEEL, Role::Touch},
    {"click", &AudioClipRefsSO::uiClick, SoundManager::CLICK, Role::Touch},
    {"denied", &AudioClipRefsSO::denied, SoundManager::DENIED, Role::Touch},
    // In the world, but heard many times a level: as quiet as a touch.
    {"coin", &AudioClipRefsSO::coin, SoundManager::COIN, Role::Touch},
};

struct Target {
    double low, high;
};
/// dBFS of short-term loudness, per role (docs/audio.md keeps the same figures).
Target TargetOf(Role role) {
    switch (role) {
    case Role::Moment:
        return {-16.5, -13.5};
    case Role::World:
        return {-21.0, -15.5};
    case Role::Touch:
        return {-30.0, -24.0};
    }
    return {0.0, 0.0};
}

/// The `_volume` of the AudioSource on the level kit's Music object (0 when it cannot be read).
float MusicSourceVolume() {
    std::ifstream in(std::string(CLEARWAY_ASSETS_DIR) + "/prefabs/level/Managers.prefab.json");
    nlohmann::json prefab = nlohmann::json::parse(in, nullptr, false);
    if (prefab.is_discarded() || !prefab.contains("children")) {
        return 0.0f;
    }
    for (const auto& child : prefab["children"]) {
        if (child.value("name", "") != "Music" || !child.contains("components")) {
            continue;
        }
        for (const auto& component : child["components"]) {
            if (component.value("type", "") == "AudioSource") {
                return component.value("_volume", 1.0f);
            }
        }
    }
    return 0.0f;
}

TEST(SoundLoudnessTest, EverySoundSitsInItsRolesRangeAndTheVictoryIsAsLoudAsTheEngineStart) {
    auto started = std::chrono::steady_clock::now();
    AssetDatabase db(CLEARWAY_ASSETS_DIR);
    std::string error;
    auto* refs = dynamic_cast<AudioClipRefsSO*>(db.LoadDataAsset("data/audio/AudioClipRefs", error));
    ASSERT_NE(refs, nullptr) << error;
    ASSERT_EQ(std::size(SOUNDS), static_cast<size_t>(AudioClipRefsSO::CLIP_COUNT))
        << "a clip left unmeasured";
    double engineStart = 0.0;
    double victory = 0.0;
    for (const LoudnessCase& c : SOUNDS) {
        SCOPED_TRACE(c.what);
        const AudioClip* clip = (refs->*c.clip).Get();
        ASSERT_NE(clip, nullptr);
        double db = ShortTermDb(*clip, c.volume);
        std::printf("%-13s %6.1f dBFS short-term (x%.1f)\n", c.what, db, c.volume);
        Target t = TargetOf(c.role);
        EXPECT_GE(db, t.low) << "too quiet for its role";
        EXPECT_LE(db, t.high) << "too loud for its role";
        if (c.clip == &AudioClipRefsSO::carEngineStart) {
            engineStart = db;
        } else if (c.clip == &AudioClipRefsSO::victory) {
            victory = db;
        }
    }
    EXPECT_NEAR(victory, engineStart, 1.5) << "the win must not be quieter than the start";

    // The theme under everything: well below the moments, so that none is lost in it.
    auto* music = dynamic_cast<AudioClip*>(db.LoadDataAsset("audio/Music", error));
    ASSERT_NE(music, nullptr) << error;
    // Played at the volume of the level kit's music source.
    float musicVolume = MusicSourceVolume();
    ASSERT_GT(musicVolume, 0.0f);
    double musicDb = ShortTermDb(*music, musicVolume);
    std::printf("%-13s %6.1f dBFS short-term\n", "music", musicDb);
    EXPECT_LE(musicDb, TargetOf(Role::Moment).low - 6.0);
    EXPECT_GE(musicDb, -30.0);

    // Every shipped clip synthesized and measured, inside the suite's budget.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(seconds, 2.0);
}

TEST(SoundLoudnessTest, TheMeasureReadsAKnownToneAndCountsASilentTailAsQuieter) {
    // A full-scale sine reads −3 dBFS; half the window of it, −6 dB less.
    const int rate = 8000;
    auto tone = [&](double seconds) {
        std::vector<float> s(static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
        }
        auto clip = std::make_unique<AudioClip>();
        clip->SetSamples(std::move(s), rate);
        return clip;
    };
    EXPECT_NEAR(ShortTermDb(*tone(1.0), 1.0f), -3.01, 0.05);
    EXPECT_NEAR(ShortTermDb(*tone(0.2), 1.0f), -6.02, 0.1);
    EXPECT_NEAR(ShortTermDb(*tone(1.0), 0.5f), -9.03, 0.05);
}

} // namespace
