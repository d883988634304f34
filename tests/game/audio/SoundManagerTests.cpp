/*
 * Raises the game's static events by hand and checks which sounds and vibrations come out. Events
 * reach the sound and haptic managers, which pass their requests to a silent audio backend and a
 * recording haptics backend, and the tests read those records. Interface sounds share one channel,
 * where a new sound replaces the old, while world sounds are separate one-shots with a position.
 * Subscriptions are made as the managers start, so SetUp activates them and steps once before a
 * test raises anything. The sound and vibration switches are stored preferences and are tested
 * through their effect on the same records.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/RecordingHapticsBackend.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/audio/HapticManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundSettings.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/flow/GameManager.h"
#include "game/machines/crane/CranePickUpState.h"
#include "game/machines/crane/CranePickUpTrigger.h"
#include "game/machines/rock/RockCollision.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/player/CarAnimation.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

#include <functional>
#include <memory>

using namespace engine;
using namespace game;

namespace {

/// The level's managers built in code, with clips named after their fields.
class SoundManagerTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // The vibration status is cached statically, so without this a test could run with the
        // value an earlier one left behind.
        tools::VibrationUtils::ForgetStatus();
        world->CreateScene("Level");
        // Both casts give null if the world runs other backends; the assertions below then end the
        // setup before a null pointer is used.
        backend = dynamic_cast<SilentAudioBackend*>(&world->GetSubsystem<AudioSystem>()->Backend());
        haptics = dynamic_cast<RecordingHapticsBackend*>(&world->GetSubsystem<HapticsSystem>()->Backend());
        ASSERT_NE(backend, nullptr);
        ASSERT_NE(haptics, nullptr);
        refs = std::make_unique<AudioClipRefsSO>();
        // A table of pointers to members lets one loop fill all ten clip fields. The short names
        // are what the tests later compare with the recorded clip names.
        for (auto [field, name] :
             std::initializer_list<std::pair<Ref<AudioClip> AudioClipRefsSO::*, const char*>>{
                 {&AudioClipRefsSO::buttonPress, "Button"},
                 {&AudioClipRefsSO::leverPushed, "Lever"},
                 {&AudioClipRefsSO::steeringWheelTurned, "Wheel"},
                 {&AudioClipRefsSO::carDoorClose, "Door"},
                 {&AudioClipRefsSO::carEngineStart, "EngineStart"},
                 {&AudioClipRefsSO::carHit, "Hit"},
                 {&AudioClipRefsSO::carLand, "Land"},
                 {&AudioClipRefsSO::carBrake, "Brake"},
                 {&AudioClipRefsSO::cranePickUp, "Crane"},
                 {&AudioClipRefsSO::victory, "Victory"}}) {
            auto clip = std::make_unique<AudioClip>();
            clip->SetAssetIdentity(std::string("audio/") + name, name);
            // At 8000 samples a second, 4000 samples last 0.5 s. The channel test relies on this
            // being shorter than the one second it waits.
            clip->SetSamples(std::vector<float>(4000, 0.1f), 8000); // half a second
            (refs.get()->*field).Reset(clip.get());
            // Moving the unique_ptr leaves the clip at its address, so the Ref just set stays
            // valid; the vector keeps the clips alive for the whole test.
            clips.push_back(std::move(clip));
        }
        GameObject* managers = world->CreateObject("Managers");
        // Both objects stay inactive while they are put together, so no manager starts before its
        // clips and audio source are in place.
        managers->SetActive(false);
        gameManager = managers->AddComponent<GameManager>();
        GameObject* audioObject = world->CreateObject("Audio");
        audioObject->SetActive(false);
        audioObject->AddComponent<AudioSource>()->SetInterface(true);
        sound = audioObject->AddComponent<SoundManager>();
        sound->_audioClipRefsSO.Reset(refs.get());
        // Shares an object with the sound manager, so destroying that one object removes both.
        audioObject->AddComponent<HapticManager>();
        // The game manager goes first, so it is already up when the sound and haptic managers
        // start.
        managers->SetActive(true);
        audioObject->SetActive(true);
        Step(1); // first frames: the managers subscribe
    }
    /// A component of type T on an object at `at` that never runs (only its position is read).
    template <class T> T* SenderAt(glm::vec3 at) {
        GameObject* o = world->CreateObject("Sender");
        o->SetActive(false);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<T>();
    }
    // Null when nothing has been played yet, so callers dereference it only after a sound is known
    // to have started.
    const SilentAudioBackend::Record* Last() const {
        return backend->Records().empty() ? nullptr : &backend->Records().back();
    }
    // Looks at the first record of that clip only, so a clip played twice reports its earlier
    // play. A clip that never played also gives false, the same answer as one still playing.
    bool Stopped(const std::string& clip) const {
        for (auto& r : backend->Records()) {
            if (r.clip == clip) {
                return r.stopped;
            }
        }
        return false;
    }

    SilentAudioBackend* backend = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
    std::unique_ptr<AudioClipRefsSO> refs;
    std::vector<std::unique_ptr<AudioClip>> clips;
    GameManager* gameManager = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EachEventPlaysItsClipWhereAndAsLoudAsItsRowSays) {
    // One event and the sound it must cause. For interface rows the position is left empty and is
    // not compared.
    struct Row {
        const char* what;
        std::function<void()> raise;
        const char* clip;
        bool interface;
        glm::vec3 position;
        float volume;
        bool loop;
    };
    // The positions differ from one another, so a sound placed at the wrong sender would be
    // noticed. Only the two brake rows share one, as they expect the same clip.
    const glm::vec3 brakeAt{0, 1, 26.5f}, doorAt{-0.85f, 1.1f, -1.7f}, carAt{0, 0, 24}, landAt{3, 0, 40},
        gateAt{1, 0, 12}, turnAt{-2, 0, 30}, craneAt{4, 9, 20}, trafficAt{6, 0, 33}, rockAt{0, 0, 41};
    const Row rows[] = {
        {"push button",
         [] { UIPushButton::OnPushButtonPressed.Raise(nullptr); },
         "Button",
         true,
         {},
         0.5f,
         false},
        {"lever touched", [] { UILever::OnLeverTouched.Raise(nullptr); }, "Lever", true, {}, 0.5f, false},
        {"wheel held",
         [] { UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr); },
         "Wheel",
         true,
         {},
         0.5f,
         true},
        {"door closed", [&] { CarAnimation::OnDoorClosed.Raise(SenderAt<CarAnimation>(doorAt)); }, "Door",
         false, doorAt, 1.0f, false},
        // The engine start is the one one-shot above the others.
        {"engine start",
         [&] { PlayerPathFollower::OnEngineStart.Raise(SenderAt<PlayerPathFollower>(carAt)); }, "EngineStart",
         false, carAt, 1.2f, false},
        {"bridge brake", [&] { BridgeTrigger::OnCarBraked.Raise(SenderAt<BridgeTrigger>(brakeAt)); }, "Brake",
         false, brakeAt, 1.0f, false},
        {"crane brake", [&] { CranePickUpTrigger::OnCarBraked.Raise(SenderAt<CranePickUpTrigger>(brakeAt)); },
         "Brake", false, brakeAt, 1.0f, false},
        // The crane's sound is at the crane, not at the state object that raised it.
        {"crane picked up",
         [&] {
             // The position travels in the event data and the sender is null, so the sound cannot
             // be placed by asking the sender.
             OnCranePickedUpEventArgs e;
             e.cranePosition = craneAt;
             CranePickUpState::OnCranePickedUp.Raise(nullptr, e);
         },
         "Crane", false, craneAt, 1.0f, false},
        {"traffic hit", [&] { TrafficCarCollision::OnHit.Raise(SenderAt<TrafficCarCollision>(trafficAt)); },
         "Hit", false, trafficAt, 1.0f, false},
        {"rock hit", [&] { RockCollision::OnHit.Raise(SenderAt<RockCollision>(rockAt)); }, "Hit", false,
         rockAt, 1.0f, false},
        {"landing",
         [&] {
             OnLandEventArgs e;
             e.playerPosition = landAt;
             PlayerLandState::OnLand.Raise(nullptr, e);
         },
         "Land", false, landAt, 1.0f, false},
        {"level complete", [&] { gameManager->LevelComplete(); }, "Victory", true, {}, 0.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Records pile up over the rows, so each row is measured against its own starting count.
        // Exactly one more means the event was neither missed nor handled twice.
        size_t before = backend->Records().size();
        row.raise();
        ASSERT_EQ(backend->Records().size(), before + 1);
        const auto& r = backend->Records().back();
        EXPECT_EQ(r.clip, row.clip);
        EXPECT_EQ(r.interface, row.interface);
        EXPECT_FLOAT_EQ(r.volume, row.volume);
        EXPECT_EQ(r.loop, row.loop);
        // World sounds must be fully spatial, at the position taken from the sender or the event
        // data.
        if (!row.interface) {
            EXPECT_EQ(r.position, row.position);
            EXPECT_FLOAT_EQ(r.spatialBlend, 1.0f);
        }
    }
    sound->PlayCranePickUpSound({1, 2, 3});
    EXPECT_EQ(Last()->clip, "Crane");
    EXPECT_EQ(Last()->position, glm::vec3(1, 2, 3));
}

TEST_F(SoundManagerTest, TheChannelHoldsOneSoundAndOneShotsNeverTouchIt) {
    UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr);
    // Twice the clip's half second, so a sound still playing here must be looping.
    StepSeconds(1.0);
    EXPECT_TRUE(sound->Channel()->IsPlaying()) << "the wheel's sound loops while it is held";
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    // The channel's loop flag has to be cleared as well, or the button's click would repeat
    // without end.
    EXPECT_TRUE(Stopped("Wheel")) << "the button replaces the loop";
    EXPECT_FALSE(sound->Channel()->Loop());

    // A brake and a landing in the same frame sound together, and the button goes on.
    BridgeTrigger::OnCarBraked.Raise(SenderAt<BridgeTrigger>({0, 0, 10}));
    PlayerLandState::OnLand.Raise(nullptr, OnLandEventArgs{});
    // Wheel, Button, Brake and Land: the two one-shots add records without ending the button on
    // the channel.
    EXPECT_EQ(backend->Records().size(), 4u);
    EXPECT_FALSE(Stopped("Button"));
    EXPECT_EQ(sound->Channel()->Clip()->AssetName(), "Button");

    // The release stops whatever the channel holds without checking that it is the wheel's sound.
    UISteeringWheel::OnSteeringWheelReleased.Raise(nullptr);
    EXPECT_TRUE(Stopped("Button")) << "the release stops the channel, cutting the button short";
    EXPECT_FALSE(sound->Channel()->IsPlaying());

    UILever::OnLeverTouched.Raise(nullptr);
    gameManager->LevelComplete();
    EXPECT_TRUE(Stopped("Lever")) << "victory replaces anything on the channel";
    EXPECT_EQ(Last()->clip, "Victory");
}

TEST_F(SoundManagerTest, FlatControlsAreSilentAndADestroyedManagerHearsNothing) {
    // These older controls raise events of their own, and neither one leads to a sound.
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    UILeverOld::OnSliderValueChanged.Raise(nullptr, OnSliderValueChangedEventArgs{});
    EXPECT_TRUE(backend->Records().empty());

    // The events are static and outlive the managers, so the managers must unsubscribe as they go.
    // Otherwise the calls below would reach destroyed components. The step lets the destruction
    // finish first.
    Destroy(&sound->GetGameObject());
    Step(1);
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    // An engine stop normally vibrates, so this covers the haptic manager, as the button press
    // covers the sound manager.
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    EXPECT_TRUE(backend->Records().empty());
    EXPECT_TRUE(haptics->Records().empty()) << "the haptic manager went with the object";
}

TEST_F(SoundManagerTest, TheSoundSwitchSilencesEffectsAtOnceAndAHeldLoopComesBack) {
    UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr);
    // The voice id is kept so that the same voice can be looked up before and after the switch,
    // which tells a muted loop from a restarted one.
    VoiceId wheel = sound->Channel()->Voice();
    SoundSettings::SetSoundOn(false);
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt("SoundStatus", -1), 0);
    EXPECT_FLOAT_EQ(backend->Find(wheel)->volume, 0.0f) << "the held loop falls silent at once";
    size_t before = backend->Records().size();
    // With sound off a one-shot is not started at all, unlike the held loop, which keeps its voice
    // at volume zero.
    BridgeTrigger::OnCarBraked.Raise(SenderAt<BridgeTrigger>({0, 0, 10}));
    EXPECT_EQ(backend->Records().size(), before) << "no one-shot starts while sound is off";

    SoundSettings::SetSoundOn(true);
    // The original voice is back at the interface volume of 0.5: it ran on silently, so the wheel
    // need not be touched again.
    EXPECT_FLOAT_EQ(backend->Find(wheel)->volume, 0.5f);
    EXPECT_TRUE(sound->Channel()->IsPlaying());
}

TEST_F(SoundManagerTest, VibrationFollowsItsEventsUnlessSwitchedOff) {
    PlayerPathFollower::OnEngineStart.Raise(nullptr);
    EXPECT_TRUE(haptics->Records().empty()) << "starting does not vibrate";
    // A stop and a landing in one frame give two requests: nothing merges them.
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    PlayerLandState::OnLand.Raise(nullptr, OnLandEventArgs{});
    gameManager->LevelComplete();
    // One request each for the stop, the landing and the completed level; the engine start added
    // none.
    ASSERT_EQ(haptics->Records().size(), 3u);
    // A hit by traffic or a rock, and the crane taking hold, each shake the phone once.
    TrafficCarCollision::OnHit.Raise(nullptr);
    RockCollision::OnHit.Raise(nullptr);
    CranePickUpState::OnCranePickedUp.Raise(nullptr, OnCranePickedUpEventArgs{});
    // The three earlier requests plus one for each of the three events just raised.
    ASSERT_EQ(haptics->Records().size(), 6u);
    for (auto& r : haptics->Records()) {
        EXPECT_EQ(r.impact, HapticImpact::Medium);
    }
    EXPECT_TRUE(logs.Contains("Medium Vibration"));

    // Takes effect at once and also writes the preference, so the choice outlasts the run.
    tools::VibrationUtils::SetVibrationStatus(0);
    EXPECT_EQ(prefs->GetInt("VibrationStatus", -1), 0);
    // Earlier vibrations have already logged their lines, which would make the check for silence
    // below fail.
    logs.lines.clear();
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    TrafficCarCollision::OnHit.Raise(nullptr);
    EXPECT_EQ(haptics->Records().size(), 6u);
    EXPECT_FALSE(logs.Contains("Vibration")) << "off means nothing happens and nothing is logged";
}

// Only a stored 0 turns vibration off. A missing key, another number such as 7, or text that is
// not a number all count as on.
TEST_F(SoundManagerTest, TheStoredVibrationSwitchIsReadOnceAndABadValueMeansOn) {
    struct Case {
        const char* what;
        std::function<void()> store;
        bool vibrates;
    };
    const Case cases[] = {
        {"absent", [&] { prefs->DeleteKey("VibrationStatus"); }, true},
        {"stored 0", [&] { prefs->SetInt("VibrationStatus", 0); }, false},
        {"stored 7", [&] { prefs->SetInt("VibrationStatus", 7); }, true},
        {"not a number", [&] { prefs->SetString("VibrationStatus", "loud"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        // Drops the cached status after the store has been changed, so the next request reads the
        // preference again. Without it each case would reuse the answer of the one before.
        tools::VibrationUtils::ForgetStatus();
        haptics->Clear();
        PlayerPathFollower::OnEngineStop.Raise(nullptr);
        // Clear emptied the records just before, so the count is this case's alone: one request
        // when on, none when off.
        EXPECT_EQ(haptics->Records().size(), c.vibrates ? 1u : 0u);
    }
    // The bad value is replaced by the next change.
    tools::VibrationUtils::SetVibrationStatus(1);
    // The key last held the text "loud"; it now reads back as the number 1.
    EXPECT_EQ(prefs->GetInt("VibrationStatus", -1), 1);
    // Read once: a store change behind its back is not seen until the next run.
    prefs->SetInt("VibrationStatus", 0);
    haptics->Clear();
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    // The store says 0, but ForgetStatus was not called, so the cached 1 still decides and the
    // stop vibrates.
    EXPECT_EQ(haptics->Records().size(), 1u);
}

} // namespace
