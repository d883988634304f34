/*
 * Plays sounds through sources, one-shot calls and the music player, then reads what reached the
 * silent backend, which keeps a record of started voices. Game time moves only when a test steps
 * the world, so clip ends and fades fall at known moments. Changes to volume, mute and pause are
 * read back at once, while moved positions and fades need a step. A voice id of 0 means that
 * nothing is playing or that a start was refused.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Transform.h"
#include "engine/trace/Trace.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

/// A world with an audio system on the silent backend and clips built in code.
class AudioSystemTest : public testing_support::TestWorld {
protected:
    // The base SetUp has to run first, because the lines after it use the world. The cast gives
    // null for another kind of backend, and the assertion then ends the set-up before a test can
    // use it.
    void SetUp() override {
        TestWorld::SetUp();
        audio = &world->AddSubsystem<AudioSystem>();
        backend = dynamic_cast<SilentAudioBackend*>(&audio->Backend());
        ASSERT_NE(backend, nullptr) << "the silent backend is the default";
        world->CreateScene("Audio");
        horn = MakeClip("Horn", 0.5);
        click = MakeClip("Click", 0.05);
    }
    std::unique_ptr<AudioClip> MakeClip(const std::string& name, double seconds) {
        auto clip = std::make_unique<AudioClip>();
        // Clips made with the same name get the same identity, which lets the music test stand in
        // two objects for one asset loaded twice.
        clip->SetAssetIdentity("audio/" + name, name);
        // The sample count sets the length: 0.5 seconds at 8000 samples a second gives the horn
        // 4000 samples.
        clip->SetSamples(std::vector<float>(static_cast<size_t>(seconds * 8000), 0.25f), 8000);
        return clip;
    }
    AudioSource* MakeSource(const glm::vec3& position, bool active = true) {
        GameObject* go = world->CreateObject("Siren");
        go->GetTransform().SetPosition(position);
        // The active state is set before the source is added, so the source of an inactive object
        // has never been on an active one.
        go->SetActive(active);
        AudioSource* source = go->AddComponent<AudioSource>();
        // The source gets a plain pointer and the fixture keeps ownership, so the horn has to stay
        // alive while the source may play it.
        source->SetClip(horn.get());
        return source;
    }

    AudioSystem* audio = nullptr;
    SilentAudioBackend* backend = nullptr;
    std::unique_ptr<AudioClip> horn, click;
};

TEST_F(AudioSystemTest, SourcePlaysForItsClipLengthInGameTime) {
    AudioSource* source = MakeSource({1, 2, 3});
    source->SetVolume(0.6f);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_EQ(backend->Records().size(), 1u);
    const auto& played = backend->Records()[0];
    EXPECT_EQ(played.clip, "Horn");
    EXPECT_EQ(played.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(played.volume, 0.6f);
    EXPECT_FALSE(played.interface);
    EXPECT_FALSE(played.loop);
    // The horn lasts 0.5 seconds: at 0.45 it still plays, and at 0.55 it has ended and the source
    // has given up its voice.
    StepSeconds(0.45);
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(source->IsPlaying()) << "a non-looping clip ends after its length";
    EXPECT_EQ(source->Voice(), 0u);

    // Play starts from the beginning again, on a new voice; Stop ends it at once.
    source->Play();
    ASSERT_EQ(backend->Records().size(), 2u);
    EXPECT_NEAR(backend->Records()[1].time, 0.55, 1e-6);
    StepSeconds(0.25);
    source->Play();
    EXPECT_TRUE(backend->Find(backend->Records()[1].voice)->stopped) << "a restart stops the old voice";
    // The restart came at 0.80 and the clock now reads 1.20. Counted from the earlier start at
    // 0.55 the horn would have ended at 1.05; counted from the restart it lasts until 1.30.
    StepSeconds(0.4);
    EXPECT_TRUE(source->IsPlaying()) << "the restart counts its length from the new start";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend->Records().back().stopped);
}

TEST_F(AudioSystemTest, LoopingSourcePlaysUntilStoppedOrDeactivated) {
    AudioSource* source = MakeSource({});
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(backend->Records().back().loop);
    // Two seconds is four times the length of the horn, so only the loop flag can keep it playing.
    StepSeconds(2.0);
    EXPECT_TRUE(source->IsPlaying());
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend->Records().back().stopped);
}

TEST_F(AudioSystemTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    AudioSource* source = MakeSource({}, false);
    source->SetPlayOnAwake(true);
    Step(2);
    EXPECT_TRUE(backend->Records().empty());
    source->GetGameObject().SetActive(true);
    // No step lies between the activation and this check, so the sound has to start inside
    // SetActive itself.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(backend->Records().size(), 1u);
}

// Each source breaks one condition only: the first has a clip but is inactive, the second is
// active but has no clip. Each warning can therefore be traced to its own cause.
TEST_F(AudioSystemTest, PlayWithoutClipOrWhileInactiveWarnsAndDoesNothing) {
    AudioSource* inactive = MakeSource({}, false);
    inactive->Play();
    AudioSource* empty = MakeSource({});
    empty->SetClip(nullptr);
    empty->Play();
    EXPECT_FALSE(inactive->IsPlaying());
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_TRUE(backend->Records().empty());
    EXPECT_TRUE(logs.Contains("cannot play while inactive", LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("Play without a clip", LogLevel::Warning));
}

TEST_F(AudioSystemTest, VolumeAndBlendAreClampedAndReachThePlayingVoice) {
    AudioSource* source = MakeSource({});
    source->SetLoop(true);
    source->Play();
    struct Case {
        // NaN needs its own handling, since its comparisons are false and an ordinary clamp would
        // let it through. It has to end as 0 both in the source and in the playing voice.
        float in, expected;
    } cases[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        source->SetVolume(c.in);
        EXPECT_EQ(source->Volume(), c.expected) << c.in;
        EXPECT_EQ(backend->Records().back().volume, c.expected) << c.in;
    }
    // Infinity is not clamped to the upper end: a value that is not finite becomes 0, while the
    // finite 3.0 below becomes 1.
    source->SetSpatialBlend(std::numeric_limits<float>::infinity());
    EXPECT_EQ(source->SpatialBlend(), 0.0f);
    source->SetSpatialBlend(3.0f);
    EXPECT_EQ(source->SpatialBlend(), 1.0f);
}

TEST_F(AudioSystemTest, SpatialSourceAndListenerAreFollowedEachFrame) {
    AudioSource* source = MakeSource({0, 0, 0});
    source->SetSpatialBlend(1.0f);
    source->SetLoop(true);
    source->Play();
    GameObject* camera = world->CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    camera->GetTransform().SetPosition({0, 5, -10});
    // The source moves after Play, so its voice started at the origin. The step that follows has
    // to carry the new place of both the source and the listener to the backend.
    source->GetTransform().SetPosition({4, 0, 0});
    Step();
    EXPECT_EQ(backend->Records().back().position, glm::vec3(4, 0, 0));
    EXPECT_EQ(backend->ListenerPosition(), glm::vec3(0, 5, -10));
}

TEST_F(AudioSystemTest, OneShotsAreRecordedWithPositionVolumeAndTime) {
    // Time moves on before the first sound, so a recorded time of 0.5 cannot be confused with a
    // default of 0.
    StepSeconds(0.5);
    VoiceId first = Audio::PlayClipAtPoint(*horn, {10, 0, 5}, 0.8f);
    Audio::PlayClipAtPoint(*click, {-1, 2, 0}, 7.0f);
    // A position with NaN in it is refused with voice 0 and leaves no record, which is why two
    // records are expected after three calls.
    EXPECT_EQ(Audio::PlayClipAtPoint(*click, {std::nanf(""), 0, 0}, 1.0f), 0u);
    ASSERT_EQ(backend->Records().size(), 2u);
    const auto& a = backend->Records()[0];
    EXPECT_EQ(a.voice, first);
    EXPECT_EQ(a.clip, "Horn");
    EXPECT_EQ(a.position, glm::vec3(10, 0, 5));
    EXPECT_FLOAT_EQ(a.volume, 0.8f);
    EXPECT_FLOAT_EQ(a.spatialBlend, 1.0f);
    EXPECT_FALSE(a.interface);
    EXPECT_NEAR(a.time, 0.5, 1e-6);
    EXPECT_EQ(backend->Records()[1].clip, "Click");
    EXPECT_FLOAT_EQ(backend->Records()[1].volume, MAX_VOLUME) << "clamped";
    EXPECT_TRUE(logs.Contains("not finite", LogLevel::Warning));
}

TEST_F(AudioSystemTest, InterfaceSoundReplacesThePreviousOneOnly) {
    VoiceId world1 = Audio::PlayClipAtPoint(*horn, {}, 1.0f);
    // No time passes between these calls, so the stopped flag of ui1 comes from the replacement
    // and not from the short click running out.
    VoiceId ui1 = Audio::PlayInterface(*click, 0.5f);
    VoiceId ui2 = Audio::PlayInterface(*horn, 0.9f);
    ASSERT_EQ(backend->Records().size(), 3u);
    EXPECT_TRUE(backend->Find(ui1)->interface);
    EXPECT_TRUE(backend->Find(ui1)->stopped) << "the new interface sound replaced it";
    EXPECT_TRUE(backend->Find(ui2)->interface);
    EXPECT_FALSE(backend->Find(ui2)->stopped);
    EXPECT_FALSE(backend->Find(world1)->stopped) << "world sounds are not on the interface channel";
}

// There are two depths of pause. A pause by the game holds the world voices and leaves the
// interface running, while lost focus holds both. The game pause is lifted before focus is lost,
// so the second check sees the effect of focus alone.
TEST_F(AudioSystemTest, PauseAndResumeReachTheBackend) {
    Audio::SetPaused(true);
    EXPECT_TRUE(audio->Paused());
    EXPECT_TRUE(backend->Paused());
    EXPECT_FALSE(backend->InterfacePaused()) << "the pause button's own click plays on";
    Audio::SetPaused(false);
    EXPECT_FALSE(backend->Paused());
    audio->SetFocusLost(true);
    EXPECT_TRUE(backend->InterfacePaused()) << "a window away holds every sound";
    audio->SetFocusLost(false);
}

// The two holds are kept apart, and the voices run again only when both are gone. A single shared
// flag would fail here, because the first release would resume the sound. The test lets go of the
// window first, then of the game first, to cover both orders.
TEST_F(AudioSystemTest, VoicesStayHeldWhileEitherTheGameOrTheWindowHoldsThem) {
    audio->SetFocusLost(true);
    Audio::SetPaused(true); // the game shows its pause panel when focus goes
    audio->SetFocusLost(false);
    EXPECT_TRUE(backend->Paused()) << "focus is back but the game is still paused";
    Audio::SetPaused(false);
    EXPECT_FALSE(backend->Paused());
    audio->SetFocusLost(true);
    Audio::SetPaused(true);
    Audio::SetPaused(false);
    EXPECT_TRUE(backend->Paused()) << "resumed in the game, but the window is still away";
    audio->SetFocusLost(false);
    EXPECT_FALSE(backend->Paused());
}

TEST_F(AudioSystemTest, AnInterfaceSourceSharesTheChannelWithInterfaceOneShots) {
    AudioSource* channel = MakeSource({5, 5, 5});
    channel->SetInterface(true);
    channel->SetSpatialBlend(1.0f);
    channel->Play();
    // The record is copied, not referenced, because later sounds add records and its voice is
    // looked up after that.
    const auto first = backend->Records().back();
    EXPECT_TRUE(first.interface);
    EXPECT_FLOAT_EQ(first.spatialBlend, 0.0f) << "never positional";
    VoiceId ui = Audio::PlayInterface(*click, 1.0f);
    EXPECT_TRUE(backend->Find(first.voice)->stopped);
    EXPECT_FALSE(channel->IsPlaying()) << "the source knows its sound was replaced";
    // Playing the source again has to stop the one-shot that replaced it, so the channel holds one
    // sound whichever side starts it.
    channel->Play();
    EXPECT_TRUE(backend->Find(ui)->stopped) << "and the other way round";
}

TEST_F(AudioSystemTest, AMutedBusStartsNoOneShotsAndKeepsItsLoopsInStepAtVolumeZero) {
    // This source is given no bus, yet muting Effects silences it, so Effects is the default. The
    // one-shots below, interface ones included, obey the same switch.
    AudioSource* engineLoop = MakeSource({0, 0, 0});
    engineLoop->SetLoop(true);
    engineLoop->SetVolume(0.6f);
    AudioSource* music = MakeSource({0, 0, 0});
    music->SetBus(AudioBus::Music);
    music->SetLoop(true);
    engineLoop->Play();
    music->Play();

    audio->SetBusMuted(AudioBus::Effects, true);
    EXPECT_FLOAT_EQ(backend->Find(engineLoop->Voice())->volume, 0.0f);
    EXPECT_FLOAT_EQ(backend->Find(music->Voice())->volume, 1.0f) << "the music has its own switch";
    size_t before = backend->Records().size();
    EXPECT_EQ(Audio::PlayClipAtPoint(*click, {}, 1.0f), 0u);
    EXPECT_EQ(Audio::PlayInterface(*click, 1.0f), 0u);
    EXPECT_EQ(backend->Records().size(), before);
    // The source remembers 0.3 while its voice stays at 0. After unmuting, the voice comes back at
    // 0.3 and not at the 0.6 it started with.
    engineLoop->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(backend->Find(engineLoop->Voice())->volume, 0.0f) << "a volume change keeps it muted";
    AudioSource* late = MakeSource({0, 0, 0});
    // Unlike a one-shot, a source does get a voice on a muted bus, so it can become audible if the
    // bus is unmuted while it plays.
    late->Play();
    EXPECT_FLOAT_EQ(backend->Records().back().volume, 0.0f) << "a source started while muted starts silent";

    audio->SetBusMuted(AudioBus::Effects, false);
    EXPECT_FLOAT_EQ(backend->Find(engineLoop->Voice())->volume, 0.3f);
    EXPECT_TRUE(engineLoop->IsPlaying());
}

TEST_F(AudioSystemTest, TheSilentRecordStaysBoundedOverALongRun) {
    // Ten sounds more than the limit are started. The size is checked as an upper bound, so the
    // backend may drop old records one at a time or in blocks. Voice ids grow, so a last id above
    // the limit shows that the old records were the ones dropped.
    for (size_t i = 0; i < SilentAudioBackend::MAX_RECORDS + 10; ++i) {
        Audio::PlayClipAtPoint(*click, {}, 1.0f);
    }
    EXPECT_LE(backend->Records().size(), SilentAudioBackend::MAX_RECORDS);
    EXPECT_GT(backend->Records().back().voice, SilentAudioBackend::MAX_RECORDS) << "the newest are kept";
}

TEST_F(AudioSystemTest, EverySoundIsWrittenToTheEventTrace) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(Trace::Open(dir.Path() + "/events.jsonl", error)) << error;
    Audio::PlayClipAtPoint(*horn, {1, 2, 3}, 0.5f);
    Audio::PlayInterface(*click, 1.0f);
    // The trace is closed before the file is read, so that buffered events have reached it. The
    // text is searched in pieces, which leaves the order of fields and other events free.
    Trace::Close();
    std::string text = dir.Read("events.jsonl");
    EXPECT_NE(text.find("\"clip\":\"Horn\""), std::string::npos) << text;
    EXPECT_NE(text.find("[1.0,2.0,3.0]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\":0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"channel\":\"interface\""), std::string::npos) << text;
}

/// Without an audio system a world still runs: one-shots do nothing, sources still keep time.
class NoAudioSystemTest : public testing_support::TestWorld {};

TEST_F(NoAudioSystemTest, SourcesKeepTimeAndOneShotsAreIgnored) {
    world->CreateScene("Quiet");
    AudioClip clip;
    // 800 samples at 8000 a second last 0.1 seconds, so the step of 0.15 goes past the end. With
    // no backend to report it, the source has to find that end from game time itself.
    clip.SetSamples(std::vector<float>(800, 0.1f), 8000);
    EXPECT_EQ(Audio::PlayClipAtPoint(clip, {}, 1.0f), 0u);
    AudioSource* source = world->CreateObject("S")->AddComponent<AudioSource>();
    source->SetClip(&clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.15);
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace

namespace {

TEST_F(AudioSystemTest, TheMusicPlaysOnForTheSameThemeAndCrossFadesToAnother) {
    auto theme = MakeClip("Theme", 4.0);
    auto sameAssetReloaded = MakeClip("Theme", 4.0); // a level load's own copy of the same asset
    auto night = MakeClip("Night", 4.0);

    audio->PlayMusic(*theme, 0.4f);
    VoiceId first = audio->MusicVoice();
    ASSERT_NE(first, 0u);
    EXPECT_FLOAT_EQ(backend->Find(first)->volume, 0.4f) << "the game's first theme starts at its level";
    EXPECT_TRUE(backend->Find(first)->loop);
    StepSeconds(3.0);
    // A retry and the next level ask again: nothing restarts, nothing new is started.
    size_t before = backend->Records().size();
    audio->PlayMusic(*theme, 0.4f);
    // This is a different object with the same identity, so the check for the same music has to
    // compare identities. Comparing addresses would restart the theme at each level load.
    audio->PlayMusic(*sameAssetReloaded, 0.4f);
    EXPECT_EQ(audio->MusicVoice(), first);
    EXPECT_EQ(backend->Records().size(), before);
    EXPECT_FALSE(backend->Find(first)->stopped);

    // Another theme fades in over the old, which fades out and stops.
    audio->PlayMusic(*night, 0.4f);
    VoiceId second = audio->MusicVoice();
    ASSERT_NE(second, first);
    EXPECT_FLOAT_EQ(backend->Find(second)->volume, 0.0f);
    // Halfway through the fade both voices are near half of 0.4, which is 0.2: one rising from 0,
    // the other falling from its full level. The tolerance allows for time moving in whole frames.
    StepSeconds(AudioSystem::MUSIC_CROSSFADE_SECONDS / 2);
    EXPECT_NEAR(backend->Find(second)->volume, 0.2f, 0.02f);
    EXPECT_NEAR(backend->Find(first)->volume, 0.2f, 0.02f);
    // One and a half fade lengths have now passed, so the new theme is at its full level and the
    // old voice has been stopped, not just turned down to 0.
    StepSeconds(AudioSystem::MUSIC_CROSSFADE_SECONDS);
    EXPECT_FLOAT_EQ(backend->Find(second)->volume, 0.4f);
    EXPECT_TRUE(backend->Find(first)->stopped);

    // The music switch holds it at 0 and gives it back in step.
    audio->SetBusMuted(AudioBus::Music, true);
    EXPECT_FLOAT_EQ(backend->Find(second)->volume, 0.0f);
    audio->SetBusMuted(AudioBus::Music, false);
    EXPECT_FLOAT_EQ(backend->Find(second)->volume, 0.4f);
    EXPECT_FALSE(backend->Find(second)->stopped);

    audio->StopMusic();
    // StopMusic fades the theme out as well, so the voice is gone only after the full fade. The
    // extra 0.1 seconds takes the clock past its end.
    StepSeconds(AudioSystem::MUSIC_CROSSFADE_SECONDS + 0.1);
    EXPECT_TRUE(backend->Find(second)->stopped);
    EXPECT_EQ(audio->MusicVoice(), 0u);
}

TEST_F(AudioSystemTest, AnInterfaceSoundCarriesItsPanClampedToTheScreen) {
    // Pan runs from -1 to 1: -3 is held at -1, and NaN becomes 0, the middle, because it names no
    // side.
    for (auto [asked, given] : {std::pair{0.5f, 0.5f}, std::pair{-3.0f, -1.0f},
                                std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        audio->PlayInterface(*click, 1.0f, asked);
        EXPECT_FLOAT_EQ(backend->Records().back().pan, given);
    }
}

} // namespace
