/*
 * Checks the mixer's sound arithmetic on plain values and its playback on an open SDL device. The
 * static helpers for WAV data, angles and pan are compared with expected numbers and need no
 * device. The MixerDevice tests play generated tones and look at the channels, or install a
 * post-mix hook that measures the finished output on the mixing thread. The hook leaves its
 * results in globals, so a test starts a voice, resets the globals, waits for fresh output and
 * then reads them.
 */
#include "engine/platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <string>

using namespace engine;

namespace {

TEST(MixerAudio, WavHeaderAndSamples) {
    const float samples[] = {1.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    std::vector<uint8_t> wav = MixerAudio::MakeWav(samples, 22050);
    // A 44-byte header and four samples of two bytes each. The RIFF size field leaves out its own
    // first eight bytes, so it reads 52 - 8 = 44, written below as 36 + 8.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // WAV fields are little-endian, so the lowest byte comes first whatever the host's own order.
    auto u32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24; };
    auto s16 = [&](size_t at) { return static_cast<int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(u32(4), 36u + 8u);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), 8u);
    // Full scale is 32767 on both sides: -2.0 is clamped to -1.0 and gives -32767, not -32768. The
    // 0.5 sample gives 16383.5, which must round up to 16384; cutting off the fraction would fail
    // the last check.
    EXPECT_EQ(s16(44), 32767);
    EXPECT_EQ(s16(46), -32767) << "out of range clamps";
    EXPECT_EQ(s16(48), 0) << "NaN is silence";
    EXPECT_EQ(s16(50), 16384);
}

TEST(MixerAudio, SpatializeAnglesClockwiseFromAhead) {
    struct Case {
        glm::vec3 point;
        glm::quat listener;
        int angle;
        int distance;
    };
    const glm::quat none(1, 0, 0, 0);
    // A quarter turn about Y carries +Z onto +X, so the point at (10, 0, 0) that was at 90 degrees
    // is now straight ahead at 0.
    const glm::quat facingRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {{0, 0, 10}, none, 0, 42},    {{10, 0, 0}, none, 90, 42},       {{0, 0, -10}, none, 180, 42},
        {{-10, 0, 0}, none, 270, 42}, {{10, 0, 0}, facingRight, 0, 42}, {{0, 0, 1000}, none, 0, 255},
        {{0, 0, 0}, none, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an angle that Spatialize failed to write shows up. The distance
        // saturates: 1000 units reads 255, the most a uint8_t holds.
        int16_t angle = -1;
        uint8_t distance = 0;
        MixerAudio::Spatialize(c.point, glm::vec3(0.0f), c.listener, angle, distance);
        EXPECT_EQ(angle, c.angle) << c.point.x << "," << c.point.z;
        EXPECT_EQ(distance, c.distance) << c.point.x << "," << c.point.z;
    }
}

// Opens a mixer for each test and gives it a one-second tone at 44100 Hz. A failed Open is a fatal
// assertion in SetUp, so GoogleTest skips the test body instead of playing on a closed device.
class MixerDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card in CI: the dummy driver unless the caller chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        ASSERT_TRUE(mixer.Open(error)) << error;
        tone.resize(44100);
        for (size_t i = 0; i < tone.size(); ++i) {
            tone[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
        }
    }
    MixerAudio mixer;
    std::vector<float> tone;
};

TEST_F(MixerDevice, InterfaceSoundReplacesTheOldOneAndOneShotsUseOtherChannels) {
    int clipA = 0, clipB = 0;
    MixerPlayback ui;
    ui.interface = true;
    // The address of the int stands for the clip's identity, and its value is not used here. Play
    // returns a voice id, with 0 meaning that nothing was started.
    uint32_t first = mixer.Play(&clipA, tone, 44100, ui);
    uint32_t second = mixer.Play(&clipB, tone, 44100, ui);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.ChannelOf(first), -1) << "the old interface sound is gone";
    EXPECT_EQ(mixer.ChannelOf(second), MixerAudio::INTERFACE_CHANNEL);

    MixerPlayback shot;
    shot.positional = true;
    shot.position = {5.0f, 0.0f, 0.0f};
    uint32_t a = mixer.Play(&clipA, tone, 44100, shot);
    uint32_t b = mixer.Play(&clipA, tone, 44100, shot);
    EXPECT_GE(mixer.ChannelOf(a), 1);
    EXPECT_GE(mixer.ChannelOf(b), 1);
    EXPECT_NE(mixer.ChannelOf(a), mixer.ChannelOf(b));
    // Four plays so far but two identities: clipA was played three times and clipB once.
    EXPECT_EQ(mixer.CachedClips(), 2u) << "a clip becomes a chunk once";

    mixer.PauseAll();
    // With -1 Mix_Paused counts the paused channels: the second interface sound and the two
    // one-shots make three.
    EXPECT_EQ(Mix_Paused(-1), 3);
    mixer.ResumeAll();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // The game's pause holds the one-shots and lets the interface channel's click play out.
    mixer.PauseAll(false);
    EXPECT_EQ(Mix_Paused(MixerAudio::INTERFACE_CHANNEL), 0);
    EXPECT_EQ(Mix_Paused(-1), 2);
    mixer.ResumeAll();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // Both one-shots share a clip, so stopping one by its id must leave the other voice alone.
    mixer.Stop(a);
    EXPECT_EQ(mixer.ChannelOf(a), -1);
    EXPECT_GE(mixer.ChannelOf(b), 1);
}

/// The loudest sample the mixer put out since the last reset (its post-mix hook).
std::atomic<int> g_mixPeak{0};
// Runs on the mixing thread, which is why the peak is atomic. The length is in bytes, hence half
// as many 16-bit samples. Widening to int first lets -32768 have a positive absolute value.
void CapturePeak(void*, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<Sint16*>(stream);
    int peak = g_mixPeak.load();
    for (int i = 0; i < length / 2; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    g_mixPeak = peak;
}

TEST_F(MixerDevice, AVolumeAboveOneLiftsTheSoundAndBelowOneLowersIt) {
    std::vector<float> level(44100, 0.2f); // a steady 0.2 for a second
    int clip = 0;
    Mix_SetPostMix(CapturePeak, nullptr);
    auto peakAt = [&](float volume) {
        MixerPlayback p;
        p.volume = volume;
        uint32_t voice = mixer.Play(&clip, level, 44100, p);
        EXPECT_NE(voice, 0u);
        // The mixer's own thread mixes it; a loaded machine may take a while to get round to it.
        SDL_Delay(30);
        // Reset after the delay, so that output mixed before this point, including the previous
        // voice's, does not count. The loop then ends at the first non-zero peak or after about
        // three seconds.
        g_mixPeak = 0;
        for (int waited = 0; g_mixPeak.load() == 0 && waited < 3000; waited += 10) {
            SDL_Delay(10);
        }
        int peak = g_mixPeak.load();
        mixer.Stop(voice);
        return peak / 32767.0f;
    };
    float normal = peakAt(1.0f);
    float louder = peakAt(1.5f);
    float quieter = peakAt(0.5f);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_NEAR(normal, 0.2f, 0.02f);
    EXPECT_NEAR(louder, 0.3f, 0.03f) << "amplified above the clip's own level";
    EXPECT_NEAR(quieter, 0.1f, 0.02f);
}

/// Sums of the mixer's output, left and right, over the frames captured since the last reset.
struct StereoSums {
    double ll = 0, rr = 0, lr = 0;
    long frames = 0;
};
// One lock for the whole struct, because the sums and the frame count only make sense together;
// separate atomics could be read halfway through a block.
std::mutex g_stereoLock;
StereoSums g_stereo;
void CaptureStereo(void*, Uint8* stream, int length) {
    auto* s = reinterpret_cast<Sint16*>(stream);
    std::lock_guard<std::mutex> lock(g_stereoLock);
    // Samples are interleaved left, right, so each step takes a pair, and the bound drops an
    // incomplete one at the end.
    for (int i = 0; i + 1 < length / 2; i += 2) {
        double l = s[i] / 32768.0, r = s[i + 1] / 32768.0;
        g_stereo.ll += l * l;
        g_stereo.rr += r * r;
        g_stereo.lr += l * r;
        ++g_stereo.frames;
    }
}

TEST_F(MixerDevice, ThePlayedMixIsStereoAPannedSoundLeansAndAWideOneIsNotMono) {
    // A tone that is not a whole number of cycles in the delay, so that the delayed side differs.
    std::vector<float> melody(44100 * 2);
    for (size_t i = 0; i < melody.size(); ++i) {
        double t = static_cast<double>(i) / 44100.0;
        melody[i] = static_cast<float>(0.2 * std::sin(2 * 3.14159265 * 330 * t) +
                                       0.1 * std::sin(2 * 3.14159265 * 497 * t));
    }
    int clip = 0;
    Mix_SetPostMix(CaptureStereo, nullptr);
    // Plays one voice and returns the sums of its output. The lock is released during each delay
    // because the hook needs it to add frames, and it is not held across Stop, which could
    // otherwise wait for a mixing thread that is itself waiting for the lock.
    auto capture = [&](const MixerPlayback& p) {
        uint32_t voice = mixer.Play(&clip, melody, 44100, p);
        EXPECT_NE(voice, 0u);
        SDL_Delay(60); // past the delay line's first fill
        {
            std::lock_guard<std::mutex> lock(g_stereoLock);
            g_stereo = {};
        }
        for (int waited = 0; waited < 3000; waited += 10) {
            SDL_Delay(10);
            std::lock_guard<std::mutex> lock(g_stereoLock);
            // 8192 frames are about 186 ms at 44100 Hz, many cycles of both tones.
            if (g_stereo.frames >= 8192) {
                break;
            }
        }
        mixer.Stop(voice);
        std::lock_guard<std::mutex> lock(g_stereoLock);
        return g_stereo;
    };
    MixerPlayback centre;
    centre.interface = true;
    MixerPlayback right = centre;
    right.pan = 1.0f;
    MixerPlayback wide;
    wide.wide = true;
    StereoSums c = capture(centre), r = capture(right), w = capture(wide);
    Mix_SetPostMix(nullptr, nullptr);
    // A wait that timed out leaves zero frames, and the correlation would then be 0 / 0.
    ASSERT_GT(c.frames, 0);
    ASSERT_GT(r.frames, 0);
    ASSERT_GT(w.frames, 0);
    auto correlation = [](const StereoSums& s) { return s.lr / std::sqrt(s.ll * s.rr); };
    // Correlation ignores loudness: a side at half the level would still give 1. The energies are
    // therefore compared separately.
    EXPECT_NEAR(correlation(c), 1.0, 1e-3) << "a centred sound is the same on both sides";
    EXPECT_NEAR(c.ll, c.rr, c.ll * 0.01);
    // These are sums of squares, so a factor of 4 is 6 dB, or twice the amplitude. Gains of 89 and
    // 255 would give about 8.2.
    EXPECT_GT(r.rr, r.ll * 4.0) << "panned right: the right side at least 6 dB louder";
    EXPECT_GT(r.ll, 0.0) << "and the left still hears it";
    EXPECT_LT(correlation(w), 0.9) << "the wide sound is not mono";
    EXPECT_NEAR(w.ll, w.rr, w.ll * 0.1) << "and as loud on both sides";
}

TEST(MixerAudio, PanGainsAreConstantPowerAndNeverSilenceASide) {
    struct Case {
        float pan;
        int left, right;
    };
    // The nearer side stays at 255 while the far one drops to 89 and no lower. NaN counts as the
    // centre, and 7 is clamped to 1.
    const Case cases[] = {{0.0f, 255, 255},
                          {1.0f, 89, 255},
                          {-1.0f, 255, 89},
                          {std::numeric_limits<float>::quiet_NaN(), 255, 255},
                          {7.0f, 89, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        uint8_t l = 0, r = 0;
        MixerAudio::PanGains(c.pan, l, r);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
    }
    // Across the view of a listener looking down +Z: the middle, the edges, behind by the side.
    const glm::quat ahead(1, 0, 0, 0);
    EXPECT_NEAR(MixerAudio::ScreenPan({0, 0, 10}, {}, ahead), 0.0f, 1e-6f);
    // At a depth of 10 the right edge lies at x = 6.06, where the pan reaches 1.
    EXPECT_NEAR(MixerAudio::ScreenPan({10.5f * 0.57735f, 0, 10}, {}, ahead), 1.0f, 1e-3f);
    EXPECT_LT(MixerAudio::ScreenPan({-3, 0, 10}, {}, ahead), -0.4f);
    EXPECT_FLOAT_EQ(MixerAudio::ScreenPan({5, 0, -20}, {}, ahead), 1.0f);
}

TEST(MixerAudioErrors, NoDeviceIsAnErrorNotACrash) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv may invalidate the pointer getenv returned; after this, old
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio mixer;
    std::string error;
    EXPECT_FALSE(mixer.Open(error));
    EXPECT_FALSE(error.empty());
    int clip = 0;
    const float s[] = {0.1f};
    EXPECT_EQ(mixer.Play(&clip, s, 44100, {}), 0u);
    // The environment belongs to the whole process, and SetUp does not overwrite a driver already
    // named there. Left in place, the bad name would make later MixerDevice tests fail to open.
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

} // namespace
