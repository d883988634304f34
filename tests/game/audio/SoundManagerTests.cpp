/*
 * Raises the game's events and checks which sounds and vibrations follow, as noted by the silent
 * audio backend and the recording haptics backend. The fixture builds the managers in an empty
 * scene and gives them one generated clip per catalogue field, so the clip name in a record tells
 * which field was played. A test then raises a static event or calls a manager directly, and reads
 * the records that were added. The managers must have had their first frame before anything is
 * raised, because that is when they subscribe. The vibration switch is remembered outside the
 * world, so each set-up makes it forget what an earlier test left.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/RecordingHapticsBackend.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/audio/HapticManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundSettings.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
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
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <functional>
#include <limits>
#include <memory>

using namespace engine;
using namespace game;

namespace {

/// The level's managers built in code, with clips named after their fields.
class SoundManagerTest : public testing_support::GameTestWorld {
protected:
    // Builds the scene in a fixed order: backends, clips, inactive objects with their components,
    // then activation and one frame. A failed ASSERT here ends the set-up, and the test body is
    // skipped.
    void SetUp() override {
        GameTestWorld::SetUp();
        // The switch is read from the preferences once and then kept. Without this, a test that
        // turned vibration off would silence the haptics of the next one.
        tools::VibrationUtils::ForgetStatus();
        world->CreateScene("Level");
        // The casts give null if the world runs with other backends; the assertions below then
        // stop the test before a null pointer is used.
        backend = dynamic_cast<SilentAudioBackend*>(&world->GetSubsystem<AudioSystem>()->Backend());
        haptics = dynamic_cast<RecordingHapticsBackend*>(&world->GetSubsystem<HapticsSystem>()->Backend());
        ASSERT_NE(backend, nullptr);
        ASSERT_NE(haptics, nullptr);
        refs = std::make_unique<AudioClipRefsSO>();
        // Pairs a pointer to a catalogue field with the name its clip will carry. These short
        // names are what the tests compare with, and some differ from the shipped asset names,
        // such as "Hit" and "Door".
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
                 {&AudioClipRefsSO::victory, "Victory"},
                 {&AudioClipRefsSO::uiClick, "Click"},
                 {&AudioClipRefsSO::purchase, "Purchase"},
                 {&AudioClipRefsSO::denied, "Denied"},
                 {&AudioClipRefsSO::failSting, "FailSting"},
                 {&AudioClipRefsSO::roadLost, "RoadLost"},
                 {&AudioClipRefsSO::coin, "Coin"}}) {
            auto clip = std::make_unique<AudioClip>();
            // Backend records identify a sound by this name, so it has to be distinct for each
            // field; otherwise a wrong clip could pass for the right one.
            clip->SetAssetIdentity(std::string("audio/") + name, name);
            clip->SetSamples(std::vector<float>(4000, 0.1f), 8000); // half a second
            (refs.get()->*field).Reset(clip.get());
            // Moving the unique_ptr leaves the clip at the same address, so the raw pointer just
            // given to the catalogue stays valid while this vector owns the clip.
            clips.push_back(std::move(clip));
        }
        GameObject* managers = world->CreateObject("Managers");
        // Kept inactive while components are added and wired. The audio object below is built the
        // same way, so the sound manager already has its catalogue when it wakes.
        managers->SetActive(false);
        gameManager = managers->AddComponent<GameManager>();
        managers->AddComponent<UIManager>();
        GameObject* audioObject = world->CreateObject("Audio");
        audioObject->SetActive(false);
        audioObject->AddComponent<AudioSource>()->SetInterface(true);
        sound = audioObject->AddComponent<SoundManager>();
        sound->_audioClipRefsSO.Reset(refs.get());
        audioObject->AddComponent<HapticManager>();
        managers->SetActive(true);
        audioObject->SetActive(true);
        Step(1); // first frames: the managers subscribe
    }
    /// A component of type T on an object at `at` that never runs (only its position is read).
    template <class T> T* SenderAt(glm::vec3 at) {
        GameObject* o = world->CreateObject("Sender");
        // Switched off before the component is added, so T has no chance to wake and look for
        // parts of a level that is not there.
        o->SetActive(false);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<T>();
    }
    // The newest record, or null when nothing has been played since the last Clear. Read it at
    // once: the next sound or Clear changes the list it points into.
    const SilentAudioBackend::Record* Last() const {
        return backend->Records().empty() ? nullptr : &backend->Records().back();
    }
    // Looks at the first record with this clip name, not the newest, and answers false when there
    // is none. If a loop had been cut and started again, it would therefore report the cut.
    bool Stopped(const std::string& clip) const {
        for (auto& r : backend->Records()) {
            if (r.clip == clip) {
                return r.stopped;
            }
        }
        return false;
    }

    // Both backends belong to the world's subsystems; the fixture only borrows them.
    SilentAudioBackend* backend = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
    std::unique_ptr<AudioClipRefsSO> refs;
    // Owns the clips that the catalogue refers to, so it must keep them for as long as a sound may
    // be played.
    std::vector<std::unique_ptr<AudioClip>> clips;
    GameManager* gameManager = nullptr;
    // Belongs to the "Audio" object. A test that destroys that object must not use this pointer
    // afterwards.
    SoundManager* sound = nullptr;
};

// Runs a table of events through one world. Each row compares the first record added after its
// event with the expected clip, channel kind, volume, looping and, for world sounds, position.
TEST_F(SoundManagerTest, EachEventPlaysItsClipWhereAndAsLoudAsItsRowSays) {
    struct Row {
        const char* what;
        // Some of these lambdas capture the positions, the fixture or the managers by reference,
        // so the rows may only be run inside this test.
        std::function<void()> raise;
        const char* clip;
        bool interface;
        glm::vec3 position;
        // Mostly written as plain numbers, so a changed volume in the sound manager shows up as a
        // failure. The coin row takes the manager's own constant and checks only that it reaches
        // the backend.
        float volume;
        bool loop;
    };
    // The places differ from each other, so a sound played at another sender's position cannot
    // match by chance.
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
             // The sender is null, so the position can come only from the event's arguments.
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
             // As with the crane, no sender is given: the landing place travels in the arguments.
             OnLandEventArgs e;
             e.playerPosition = landAt;
             PlayerLandState::OnLand.Raise(nullptr, e);
         },
         "Land", false, landAt, 1.0f, false},
        {"level complete", [&] { gameManager->LevelComplete(); }, "Victory", true, {}, 1.0f, false},
        // Off the road: where the vehicle tips over the edge.
        {"road lost", [&] { sound->PlayRoadLost(gateAt); }, "RoadLost", false, gateAt, 1.0f, false},
        {"coin", [&] { sound->PlayCoin(gateAt); }, "Coin", false, gateAt, SoundManager::COIN, false},
        {"purchase", [&] { sound->PlayPurchase(); }, "Purchase", true, {}, 1.0f, false},
        {"denied", [&] { sound->PlayDenied(); }, "Denied", true, {}, 0.5f, false},
        {"fail sting", [&] { sound->PlayFailSting(); }, "FailSting", true, {}, 1.0f, false},
        {"click", [&] { sound->PlayClick(); }, "Click", true, {}, 0.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The count before the event is also the index of the first record it adds.
        size_t before = backend->Records().size();
        row.raise();
        // At least one, not exactly one: only the first new record is judged. It is an ASSERT
        // because the next line indexes into the list.
        ASSERT_GE(backend->Records().size(), before + 1);
        const auto& r = backend->Records()[before];
        EXPECT_EQ(r.clip, row.clip);
        EXPECT_EQ(r.interface, row.interface);
        EXPECT_FLOAT_EQ(r.volume, row.volume);
        EXPECT_EQ(r.loop, row.loop);
        // Interface rows leave their position at the default, and it is not compared. A world
        // sound must also be fully spatial, with a blend of 1.
        if (!row.interface) {
            EXPECT_EQ(r.position, row.position);
            EXPECT_FLOAT_EQ(r.spatialBlend, 1.0f);
        }
    }
    // The same sound asked for directly, without an event, must use the position it is handed.
    sound->PlayCranePickUpSound({1, 2, 3});
    EXPECT_EQ(Last()->clip, "Crane");
    EXPECT_EQ(Last()->position, glm::vec3(1, 2, 3));
}

// Follows the one shared channel through a loop, a button, a release and the victory, while world
// one-shots play beside it.
TEST_F(SoundManagerTest, TheChannelHoldsOneSoundAndOneShotsNeverTouchIt) {
    UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr);
    // The wheel's clip lasts 4000 / 8000 = 0.5 s, so after a whole second it can still be playing
    // only because it loops.
    StepSeconds(1.0);
    EXPECT_TRUE(sound->Channel()->IsPlaying()) << "the wheel's sound loops while it is held";
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    EXPECT_TRUE(Stopped("Wheel")) << "the button replaces the loop";
    // False although the button has just sounded and its record is not stopped, as checked below.
    // Do not use IsPlaying to ask whether such a one-shot is still heard.
    EXPECT_FALSE(sound->Channel()->IsPlaying());

    // A brake and a landing in the same frame sound together, and the button goes on.
    BridgeTrigger::OnCarBraked.Raise(SenderAt<BridgeTrigger>({0, 0, 10}));
    PlayerLandState::OnLand.Raise(nullptr, OnLandEventArgs{});
    // Wheel, button, brake and landing: four records, with no extra one for a restarted sound.
    EXPECT_EQ(backend->Records().size(), 4u);
    EXPECT_FALSE(Stopped("Button"));

    // The release stops whatever the channel holds at that moment, even though the wheel's own
    // loop is already gone.
    UISteeringWheel::OnSteeringWheelReleased.Raise(nullptr);
    EXPECT_TRUE(Stopped("Button")) << "the release stops the channel, cutting the button short";
    EXPECT_FALSE(sound->Channel()->IsPlaying());

    UILever::OnLeverTouched.Raise(nullptr);
    gameManager->LevelComplete();
    EXPECT_TRUE(Stopped("Lever")) << "victory replaces anything on the channel";
    EXPECT_EQ(Last()->clip, "Victory");
}

// The flat controls send no touch or release as the 3D ones do, so the manager has to judge from
// the time between their events when a drag begins and ends.
TEST_F(SoundManagerTest, FlatControlsSoundLikeTheir3DTwinsAndADestroyedManagerHearsNothing) {
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->clip, "Button");
    EXPECT_TRUE(Last()->interface);

    // The flat lever announces only its moves: the first of a drag clacks, the rest of it does not,
    // and a drag after a pause clacks again.
    size_t before = backend->Records().size();
    // Ten moves one frame apart count as a single drag and add one record, not ten.
    for (int i = 0; i < 10; ++i) {
        UILeverOld::OnSliderValueChanged.Raise(nullptr, OnSliderValueChangedEventArgs{});
        Step(1);
    }
    ASSERT_EQ(backend->Records().size(), before + 1);
    EXPECT_EQ(Last()->clip, "Lever");
    // Half a second without a move is long enough to end the drag, so the next move is a new touch
    // and brings the count to before + 2.
    StepSeconds(0.5);
    UILeverOld::OnSliderValueChanged.Raise(nullptr, OnSliderValueChangedEventArgs{});
    EXPECT_EQ(backend->Records().size(), before + 2);

    // The flat knob ratchets while it turns and falls silent once it is left alone.
    UISteeringWheelOld::OnKnobRotated.Raise(nullptr, OnKnobRotatedEventArgs{});
    EXPECT_EQ(Last()->clip, "Wheel");
    EXPECT_TRUE(Last()->loop);
    // Each turn arrives one frame after the last, which keeps the ratchet alive; the loop must not
    // be cut between them.
    for (int i = 0; i < 10; ++i) {
        Step(1);
        UISteeringWheelOld::OnKnobRotated.Raise(nullptr, OnKnobRotatedEventArgs{});
    }
    EXPECT_FALSE(Stopped("Wheel")) << "still turning";
    // No release event is raised here. Frames must pass for the manager to notice that the knob
    // has been left alone.
    StepSeconds(0.5);
    EXPECT_TRUE(Stopped("Wheel"));

    Destroy(&sound->GetGameObject());
    // A frame passes before the lists are cleared, so anything noted while the object goes away is
    // not mistaken for an answer to the events below.
    Step(1);
    backend->Clear();
    haptics->Clear();
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    // An engine stop makes the haptic manager vibrate, so it shows that this manager has let go of
    // its events too. The events are static and outlive the object.
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    EXPECT_TRUE(backend->Records().empty());
    EXPECT_TRUE(haptics->Records().empty()) << "the haptic manager went with the object";
}

// Covers three kinds of button: a plain one that clicks, one set silent, and one whose object also
// carries a push-button control with a sound of its own.
TEST_F(SoundManagerTest, EveryButtonClicksUnlessItOptsOutOrHasASoundOfItsOwn) {
    auto button = [&](const char* name) {
        GameObject* o = world->CreateObject(name);
        return o->AddComponent<Button>();
    };
    Button* menu = button("Menu");
    Button* quiet = button("Quiet");
    quiet->SetSilent(true);
    Button* flat = button("FlatPushButton");
    // Switched off while the second component is added, so that the Button and the flat control
    // become active together.
    flat->GetGameObject().SetActive(false);
    flat->GetGameObject().AddComponent<UIPushButtonOld>();
    flat->GetGameObject().SetActive(true);
    Step(1);
    // Whatever the set-up may have played is dropped, so the counts below start from zero.
    backend->Clear();

    menu->Click();
    ASSERT_EQ(backend->Records().size(), 1u);
    EXPECT_EQ(Last()->clip, "Click");
    EXPECT_TRUE(Last()->interface);
    quiet->Click();
    EXPECT_EQ(backend->Records().size(), 1u) << "opted out";
    flat->Click();
    ASSERT_EQ(backend->Records().size(), 2u) << "one sound for the flat push button: its own";
    EXPECT_EQ(Last()->clip, "Button");

    // Gone with its manager: a button in the next scene clicks through the next manager only.
    Destroy(&sound->GetGameObject());
    Step(1);
    menu->Click();
    // The count stays at 2: the menu button still exists and was clicked, but no manager is left
    // to answer it.
    EXPECT_EQ(backend->Records().size(), 2u);
}

// Checks the mapping from screen x to pan by itself, then one real sound to see that the pan is
// passed on.
TEST_F(SoundManagerTest, AnInterfaceSoundIsPannedByWhereItIsOnTheScreen) {
    const float w = static_cast<float>(Screen::Width());
    struct Case {
        float x;
        float pan;
    };
    // The pan runs linearly from one edge to the other: at three quarters of the width it is (0.75
    // * 2 - 1) = 0.5 of SCREEN_PAN. Beyond the right edge it is held at the limit, while -1 and
    // NaN mean no known place and give the middle, not the left edge.
    const Case cases[] = {
        {0.0f, -SoundManager::SCREEN_PAN},
        {w * 0.5f, 0.0f},
        {w, SoundManager::SCREEN_PAN},
        {w * 0.75f, SoundManager::SCREEN_PAN * 0.5f},
        {w * 3.0f, SoundManager::SCREEN_PAN},
        {-1.0f, 0.0f}, // unknown: the middle
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(SoundManager::PanForScreenX(c.x), c.pan, 1e-5f);
    }
    sound->PlayPurchase(w);
    EXPECT_NEAR(Last()->pan, SoundManager::SCREEN_PAN, 1e-5f) << "the pan reaches the backend";
}

TEST_F(SoundManagerTest, TheSoundSwitchSilencesEffectsAtOnceAndAHeldLoopComesBack) {
    UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr);
    // The id is kept so that the same voice can be looked up after each switch; a new voice
    // started in its place would not satisfy the checks.
    VoiceId wheel = sound->Channel()->Voice();
    SoundSettings::SetSoundOn(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt("SoundStatus", -1), 0);
    EXPECT_FLOAT_EQ(backend->Find(wheel)->volume, 0.0f) << "the held loop falls silent at once";
    size_t before = backend->Records().size();
    BridgeTrigger::OnCarBraked.Raise(SenderAt<BridgeTrigger>({0, 0, 10}));
    // Unlike the held loop, which goes on at volume 0, a one-shot raised while sound is off leaves
    // no record and so cannot be heard late when sound returns.
    EXPECT_EQ(backend->Records().size(), before) << "no one-shot starts while sound is off";

    SoundSettings::SetSoundOn(true);
    // Back at the wheel's normal 0.5, on the voice that was muted.
    EXPECT_FLOAT_EQ(backend->Find(wheel)->volume, 0.5f);
    EXPECT_TRUE(sound->Channel()->IsPlaying());
}

// Checks the strength for each event, then that repeats within a drag are dropped, that separate
// events are not merged, and that the switch stops both the vibration and its log line.
TEST_F(SoundManagerTest, VibrationFollowsItsEventsInThreeStrengthsUnlessSwitchedOff) {
    PlayerPathFollower::OnEngineStart.Raise(nullptr);
    EXPECT_TRUE(haptics->Records().empty()) << "starting does not vibrate";
    struct Row {
        const char* what;
        std::function<void()> raise;
        HapticImpact impact;
    };
    const Row rows[] = {
        {"stop", [] { PlayerPathFollower::OnEngineStop.Raise(nullptr); }, HapticImpact::Medium},
        {"landing", [] { PlayerLandState::OnLand.Raise(nullptr, OnLandEventArgs{}); }, HapticImpact::Medium},
        {"crane", [] { CranePickUpState::OnCranePickedUp.Raise(nullptr, OnCranePickedUpEventArgs{}); },
         HapticImpact::Medium},
        {"traffic hit", [] { TrafficCarCollision::OnHit.Raise(nullptr); }, HapticImpact::Heavy},
        {"rock hit", [] { RockCollision::OnHit.Raise(nullptr); }, HapticImpact::Heavy},
        {"complete", [&] { gameManager->LevelComplete(); }, HapticImpact::Heavy},
        {"3D button", [] { UIPushButton::OnPushButtonPressed.Raise(nullptr); }, HapticImpact::Light},
        {"3D lever", [] { UILever::OnLeverTouched.Raise(nullptr); }, HapticImpact::Light},
        {"3D wheel", [] { UISteeringWheel::OnSteeringWheelTouched.Raise(nullptr); }, HapticImpact::Light},
        {"flat button", [] { UIPushButtonOld::OnPushButtonClicked.Raise(nullptr); }, HapticImpact::Light},
        {"flat lever",
         [] { UILeverOld::OnSliderValueChanged.Raise(nullptr, OnSliderValueChangedEventArgs{}); },
         HapticImpact::Light},
        {"flat knob", [] { UISteeringWheelOld::OnKnobRotated.Raise(nullptr, OnKnobRotatedEventArgs{}); },
         HapticImpact::Light},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        haptics->Clear();
        row.raise();
        // Exactly one, so an event wired twice fails here.
        ASSERT_EQ(haptics->Records().size(), 1u);
        EXPECT_EQ(haptics->Records()[0].impact, row.impact);
    }
    // The rest of a flat drag is the same touch.
    haptics->Clear();
    // No frame has passed since the "flat lever" row raised its move, so this one belongs to the
    // same drag and gives no new vibration.
    UILeverOld::OnSliderValueChanged.Raise(nullptr, OnSliderValueChangedEventArgs{});
    EXPECT_TRUE(haptics->Records().empty());
    // A stop and a landing in one frame give two requests: nothing merges them.
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    PlayerLandState::OnLand.Raise(nullptr, OnLandEventArgs{});
    EXPECT_EQ(haptics->Records().size(), 2u);
    EXPECT_TRUE(logs.Contains("Medium Vibration"));
    EXPECT_TRUE(logs.Contains("Heavy Vibration"));
    EXPECT_TRUE(logs.Contains("Light Vibration"));

    tools::VibrationUtils::SetVibrationStatus(0);
    EXPECT_EQ(prefs->GetInt("VibrationStatus", -1), 0);
    // The log still holds the vibrations from above; without clearing it, the last check would
    // find those old lines.
    logs.lines.clear();
    haptics->Clear();
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    TrafficCarCollision::OnHit.Raise(nullptr);
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    EXPECT_TRUE(haptics->Records().empty());
    EXPECT_FALSE(logs.Contains("Vibration")) << "off means nothing happens and nothing is logged";
}

// Each case writes a value, makes the switch forget what it remembered, and raises an engine stop
// to see whether it vibrates.
TEST_F(SoundManagerTest, TheStoredVibrationSwitchIsReadOnceAndABadValueMeansOn) {
    struct Case {
        const char* what;
        std::function<void()> store;
        bool vibrates;
    };
    // Only a stored 0 turns vibration off. A missing key, another number such as 7, or text all
    // leave it on.
    const Case cases[] = {
        {"absent", [&] { prefs->DeleteKey("VibrationStatus"); }, true},
        {"stored 0", [&] { prefs->SetInt("VibrationStatus", 0); }, false},
        {"stored 7", [&] { prefs->SetInt("VibrationStatus", 7); }, true},
        {"not a number", [&] { prefs->SetString("VibrationStatus", "loud"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        // Must come after the store is changed and before the event; otherwise the event would go
        // by the value remembered from the previous case.
        tools::VibrationUtils::ForgetStatus();
        haptics->Clear();
        PlayerPathFollower::OnEngineStop.Raise(nullptr);
        EXPECT_EQ(haptics->Records().size(), c.vibrates ? 1u : 0u);
    }
    // The bad value is replaced by the next change.
    tools::VibrationUtils::SetVibrationStatus(1);
    EXPECT_EQ(prefs->GetInt("VibrationStatus", -1), 1);
    // Read once: a store change behind its back is not seen until the next run.
    prefs->SetInt("VibrationStatus", 0);
    haptics->Clear();
    PlayerPathFollower::OnEngineStop.Raise(nullptr);
    // The store now says 0, but the remembered 1 still decides, so there is one vibration.
    // ForgetStatus is deliberately not called here.
    EXPECT_EQ(haptics->Records().size(), 1u);
}

} // namespace
