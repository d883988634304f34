/*
 * Turns game events into sounds by two routes. OnAwake stores the AudioSource of the manager's own
 * object as the channel, and OnFirstFrame subscribes one handler per event. A handler that starts
 * a sound picks a clip from _audioClipRefsSO and calls one of two PlaySound overloads: the one
 * with a looping flag uses the channel, the one with a position starts a one-shot in the world.
 * The handlers capture this, so the handles in _subscriptions must be released before the manager
 * is gone, which OnDestroy does.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/audio/SoundSettings.h"
#include "game/controls/UILever.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UISteeringWheel.h"
#include "game/flow/GameManager.h"
#include "game/machines/crane/CranePickUpState.h"
#include "game/machines/crane/CranePickUpTrigger.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/rock/RockCollision.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/player/CarAnimation.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(SoundManager);

namespace {
// A null sender gives the world origin, so the sound is still played, only from there.
glm::vec3 PositionOf(const engine::Component* sender) {
    return sender ? sender->GetTransform().Position() : glm::vec3(0.0f);
}
} // namespace

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.Field("_dontDestroyOnLoad", &SoundManager::_dontDestroyOnLoad);
    // Required because the handlers dereference this reference without a check of their own;
    // PlaySound tests only the clip taken from it.
    t.Field("_audioClipRefsSO", &SoundManager::_audioClipRefsSO).Required();
}

// Without the source OnAwake would store an empty channel, and interface sounds would be dropped
// silently while world sounds still played.
bool SoundManager::OnValidate(std::string& problem) const {
    if (!GetComponent<engine::AudioSource>()) {
        problem = "needs an AudioSource on its own object: it is the manager's interface channel";
        return false;
    }
    return true;
}

// The base OnCreate calls this only for the instance that became the singleton. A duplicate
// returns before this point and gets no channel.
void SoundManager::OnAwake() {
    _audioSource.Reset(GetComponent<engine::AudioSource>());
    // The player's switches hold for every level: apply them as the level's audio comes up.
    SoundSettings::Apply();
}

void SoundManager::OnFirstFrame() {
    // The handlers for the controls take no sender, because their sounds go to the channel and
    // need no place in the world.
    _subscriptions.push_back(UIPushButton::OnPushButtonPressed.Subscribe(
        [this](UIPushButton*, const engine::EventArgs&) { UIPushButton_OnPushButtonPressed(); }));
    _subscriptions.push_back(UILever::OnLeverTouched.Subscribe(
        [this](UILever*, const engine::EventArgs&) { UILever_OnLeverTouched(); }));
    _subscriptions.push_back(UISteeringWheel::OnSteeringWheelTouched.Subscribe(
        [this](UISteeringWheel*, const engine::EventArgs&) { UISteeringWheel_OnSteeringWheelTouched(); }));
    _subscriptions.push_back(UISteeringWheel::OnSteeringWheelReleased.Subscribe(
        [this](UISteeringWheel*, const engine::EventArgs&) { UISteeringWheel_OnSteeringWheelReleased(); }));
    _subscriptions.push_back(CarAnimation::OnDoorClosed.Subscribe(
        [this](CarAnimation* sender, const engine::EventArgs&) { CarAnimation_OnDoorClosed(sender); }));
    _subscriptions.push_back(PlayerPathFollower::OnEngineStart.Subscribe(
        [this](PlayerPathFollower* sender, const engine::EventArgs&) {
            PlayerPathFollower_OnEngineStart(sender);
        }));
    _subscriptions.push_back(BridgeTrigger::OnCarBraked.Subscribe(
        [this](BridgeTrigger* sender, const engine::EventArgs&) { BridgeTrigger_OnCarBraked(sender); }));
    // This event and the landing event carry the position in their arguments, so the sender is
    // ignored; the other world sounds read the position from their sender.
    _subscriptions.push_back(CranePickUpState::OnCranePickedUp.Subscribe(
        [this](CranePickUpState*, const OnCranePickedUpEventArgs& e) {
            CranePickUpState_OnCranePickedUp(e.cranePosition);
        }));
    _subscriptions.push_back(CranePickUpTrigger::OnCarBraked.Subscribe(
        [this](CranePickUpTrigger* sender, const engine::EventArgs&) {
            CranePickUpTrigger_OnCarBraked(sender);
        }));
    _subscriptions.push_back(
        DroneEnterTrigger::OnCarBraked.Subscribe([this](DroneEnterTrigger* sender, const engine::EventArgs&) {
            DroneEnterTrigger_OnCarBraked(sender);
        }));
    _subscriptions.push_back(GateArmTrigger::OnCarBraked.Subscribe(
        [this](GateArmTrigger* sender, const engine::EventArgs&) { GateArmTrigger_OnCarBraked(sender); }));
    _subscriptions.push_back(RotatingBridgeTrigger::OnCarBraked.Subscribe(
        [this](RotatingBridgeTrigger* sender, const engine::EventArgs&) {
            RotatingBridgeTrigger_OnCarBraked(sender);
        }));
    _subscriptions.push_back(PlayerLandState::OnLand.Subscribe(
        [this](PlayerLandState*, const OnLandEventArgs& e) { PlayerLandState_OnLand(e.playerPosition); }));
    _subscriptions.push_back(
        TrafficCarCollision::OnHit.Subscribe([this](TrafficCarCollision* sender, const engine::EventArgs&) {
            TrafficCarCollision_OnHit(sender);
        }));
    _subscriptions.push_back(RockCollision::OnHit.Subscribe(
        [this](RockCollision* sender, const engine::EventArgs&) { RockCollision_OnHit(sender); }));
    GameManager* gameManager = GameManager::Instance();
    // Without a GameManager only the victory sound is lost, since the subscriptions above do not
    // depend on it.
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _subscriptions.push_back(gameManager->OnLevelComplete.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GameManager_OnLevelComplete(); }));
    }
}

// The class-level events do not belong to this object, so one raised after its destruction must
// find no handler that still points here.
void SoundManager::OnDestroy() {
    for (auto& subscription : _subscriptions) {
        subscription.Reset();
    }
    _subscriptions.clear();
}

// Plays the same clip at the same volume as CranePickUpState_OnCranePickedUp, so a callback that
// fires along with that event gives the sound twice.
void SoundManager::PlayCranePickUpSound(const glm::vec3& position) {
    PlaySound(_audioClipRefsSO->cranePickUp.Get(), position, 1.0f);
}

void SoundManager::UIPushButton_OnPushButtonPressed() {
    PlaySound(_audioClipRefsSO->buttonPress.Get(), 0.5f, false);
}

void SoundManager::UILever_OnLeverTouched() {
    PlaySound(_audioClipRefsSO->leverPushed.Get(), 0.5f, false);
}

void SoundManager::UISteeringWheel_OnSteeringWheelTouched() {
    // Loops until the release handler stops the channel or another interface sound, such as a
    // button press, takes it over.
    PlaySound(_audioClipRefsSO->steeringWheelTurned.Get(), 0.5f, true);
}

void SoundManager::UISteeringWheel_OnSteeringWheelReleased() {
    // Stops whatever the channel is playing at that moment, which may be a sound that has replaced
    // the wheel's loop.
    StopSound();
}

void SoundManager::CarAnimation_OnDoorClosed(CarAnimation* sender) {
    PlaySound(_audioClipRefsSO->carDoorClose.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::PlayerPathFollower_OnEngineStart(PlayerPathFollower* sender) {
    // With VOLUME at 1.0 this asks for 1.0 * 1.2 = 1.2, the one sound here above the base volume.
    PlaySound(_audioClipRefsSO->carEngineStart.Get(), PositionOf(sender), 1.2f);
}

// Five triggers share the carBrake clip at the same volume. They keep separate handlers because
// each event passes its own sender type, so a change to the brake sound has to be made in all
// five.
void SoundManager::BridgeTrigger_OnCarBraked(BridgeTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::CranePickUpState_OnCranePickedUp(const glm::vec3& cranePosition) {
    PlaySound(_audioClipRefsSO->cranePickUp.Get(), cranePosition, 1.0f);
}

void SoundManager::CranePickUpTrigger_OnCarBraked(CranePickUpTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::DroneEnterTrigger_OnCarBraked(DroneEnterTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::GateArmTrigger_OnCarBraked(GateArmTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::RotatingBridgeTrigger_OnCarBraked(RotatingBridgeTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::PlayerLandState_OnLand(const glm::vec3& playerPosition) {
    PlaySound(_audioClipRefsSO->carLand.Get(), playerPosition, 1.0f);
}

// Traffic and rock hits share the carHit clip and differ only in the sender that gives the
// position.
void SoundManager::TrafficCarCollision_OnHit(TrafficCarCollision* sender) {
    PlaySound(_audioClipRefsSO->carHit.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::RockCollision_OnHit(RockCollision* sender) {
    PlaySound(_audioClipRefsSO->carHit.Get(), PositionOf(sender), 1.0f);
}

void SoundManager::GameManager_OnLevelComplete() {
    // Using the channel means victory also ends a steering wheel loop that is still running.
    PlaySound(_audioClipRefsSO->victory.Get(), 0.5f, false);
}

// Volume and loop are set on every call because the channel is shared: a button press after the
// steering wheel must switch looping off again. A multiplier of 0.5 gives 1.0 * 0.5 = 0.5. With a
// null clip it returns before touching the channel, so the current sound goes on.
void SoundManager::PlaySound(engine::AudioClip* clip, float volumeMultiplier, bool looping) {
    engine::AudioSource* channel = _audioSource.Get();
    if (!channel || !clip) {
        return;
    }
    channel->SetClip(clip);
    channel->SetVolume(VOLUME * volumeMultiplier);
    channel->SetLoop(looping);
    channel->Play();
}

void SoundManager::StopSound() {
    if (engine::AudioSource* channel = _audioSource.Get()) {
        channel->Stop();
    }
}

// No handle to the one-shot is kept, so StopSound does not reach it and later sounds do not
// replace it. A null clip plays nothing.
void SoundManager::PlaySound(engine::AudioClip* clip, const glm::vec3& position, float volumeMultiplier) {
    if (clip) {
        engine::Audio::PlayClipAtPoint(*clip, position, VOLUME * volumeMultiplier);
    }
}

} // namespace game
