/*
 * Plays the game's sound effects in answer to events of the controls, vehicle, machines, shop and
 * level, subscribed on the first frame. A sound takes one of three routes: a point in the world,
 * the manager's own AudioSource (the wheel's loop and the victory clip), or a panned one-shot on
 * the audio system's interface channel. The last two are linked: a panned sound stops the source
 * first, and StopSound silences both. The flat knob announces no release, so a flag and a check on
 * each tick end its loop. Subscriptions and the button click hook are undone on destruction.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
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
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/rock/RockCollision.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/player/CarAnimation.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/ControlDimmer.h"
#include "game/ui/UIManager.h"
#include "game/ui/VehicleSelectionMenuUI.h"

#include <algorithm>
#include <cmath>

namespace game {

CLEARWAY_REGISTER(SoundManager);

namespace {
glm::vec3 PositionOf(const engine::Component* sender) {
    // A null sender gives the world origin, so the sound is still played, only from there.
    return sender ? sender->GetTransform().Position() : glm::vec3(0.0f);
}

/// Where a control or button is across the screen, in pixels (-1 when unknown): a canvas element
/// from its laid-out rectangle, a 3D control through the deepest camera that draws its layer (the
/// dashboard's own camera over the level's).
float ScreenXOf(const engine::Component* sender) {
    if (!sender) {
        return -1.0f;
    }
    if (const auto* rect = sender->GetComponent<engine::RectTransform>()) {
        // The centre of the rectangle: an element reaching from 300 to 500 pixels gives 400.
        return 0.5f * (rect->ScreenMin().x + rect->ScreenMax().x);
    }
    static std::vector<engine::Camera*> cameras; // kept: a touch allocates nothing after the first
    engine::Camera::AllCameras(cameras);
    int layer = sender->GetGameObject().Layer();
    // Walked from the end of the list, so a later camera wins over an earlier one that also draws
    // the layer. The first match decides, even when the control turns out to lie behind that
    // camera.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if ((*it)->CullingMask().Contains(layer)) {
            glm::vec3 p = (*it)->WorldToScreenPoint(sender->GetTransform().Position());
            // Without a positive depth the point is not in front of the camera and its x means
            // nothing, so the place counts as unknown.
            return p.z > 0.0f ? p.x : -1.0f;
        }
    }
    return -1.0f;
}
} // namespace

float SoundManager::PanForScreenX(float screenX) {
    // The negated comparison catches NaN along with the -1 of an unknown place; positive infinity
    // needs the second test. In each of these cases the sound stays in the centre.
    if (!(screenX >= 0.0f) || !std::isfinite(screenX)) {
        return 0.0f;
    }
    float width = static_cast<float>(engine::Screen::Width());
    // Maps the screen's width to the range -1 to 1, which SCREEN_PAN then scales. On a screen 1000
    // pixels wide, 750 gives 0.75 * 2 - 1 = 0.5, so half of SCREEN_PAN; 1200 is clamped to the
    // edge and gives the whole of it.
    float across = std::clamp(screenX / width, 0.0f, 1.0f) * 2.0f - 1.0f;
    return across * SCREEN_PAN;
}

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.Field("_dontDestroyOnLoad", &SoundManager::_dontDestroyOnLoad);
    // Required because the play methods dereference the catalogue without a null check.
    t.Field("_audioClipRefsSO", &SoundManager::_audioClipRefsSO).Required();
}

bool SoundManager::OnValidate(std::string& problem) const {
    // Reported here because a missing source makes no noise at run time: the channel version of
    // PlaySound just returns, and the wheel and the victory clip would go unheard.
    if (!GetComponent<engine::AudioSource>()) {
        problem = "needs an AudioSource on its own object: it is the manager's interface channel";
        return false;
    }
    return true;
}

void SoundManager::OnAwake() {
    // Reached only in the instance that registered itself: the base class returns before OnAwake
    // for a duplicate.
    _audioSource.Reset(GetComponent<engine::AudioSource>());
    // The player's switches hold for every level: apply them as the level's audio comes up.
    SoundSettings::Apply();
}

void SoundManager::OnFirstFrame() {
    // Senders are passed on where a handler pans or places its sound by them. The steering wheel's
    // handlers take none, as its loop is not panned.
    _subscriptions.push_back(
        UIPushButton::OnPushButtonPressed.Subscribe([this](UIPushButton* sender, const engine::EventArgs&) {
            UIPushButton_OnPushButtonPressed(sender);
        }));
    _subscriptions.push_back(UILever::OnLeverTouched.Subscribe(
        [this](UILever* sender, const engine::EventArgs&) { UILever_OnLeverTouched(sender); }));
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
    // A menu scene (the level map) has sound but no level to complete.
    if (GameManager* gameManager = GameManager::Instance()) {
        // This event belongs to the manager object, unlike the static ones above, so the instance
        // has to be found first.
        _subscriptions.push_back(gameManager->OnLevelComplete.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GameManager_OnLevelComplete(); }));
    }
    // The shop's outcomes: a fanfare for a purchase, the buzz for a tap the score cannot pay.
    _subscriptions.push_back(VehicleSelectionMenuUI::OnPurchased.Subscribe(
        [this](VehicleSelectionMenuUI*, const VehiclePurchaseEventArgs&) { PlayPurchase(); }));
    _subscriptions.push_back(VehicleSelectionMenuUI::OnPurchaseRefused.Subscribe(
        [this](VehicleSelectionMenuUI*, const VehiclePurchaseEventArgs&) { PlayDenied(); }));
    // Added after the 3D dashboard's and the level's own, so the order above stands as it was.
    _subscriptions.push_back(UIPushButtonOld::OnPushButtonClicked.SubscribeFeedback(
        [this](UIPushButtonOld* sender, const engine::EventArgs&) {
            UIPushButtonOld_OnPushButtonClicked(sender);
        }));
    _subscriptions.push_back(UILeverOld::OnSliderValueChanged.SubscribeFeedback(
        [this](UILeverOld* sender, const OnSliderValueChangedEventArgs&) {
            UILeverOld_OnSliderValueChanged(sender);
        }));
    _subscriptions.push_back(UISteeringWheelOld::OnKnobRotated.SubscribeFeedback(
        [this](UISteeringWheelOld* sender, const OnKnobRotatedEventArgs&) {
            UISteeringWheelOld_OnKnobRotated(sender);
        }));
    // The UI manager may be absent too; then only the fail sting is left out.
    if (UIManager* ui = UIManager::Instance()) {
        _subscriptions.push_back(
            ui->OnLevelFail.Subscribe([this](UIManager*, const OnLevelFailEventArgs&) { PlayFailSting(); }));
    }
    // One hook covers the buttons' clicks, so they need no subscriptions of their own. It takes a
    // plain function and an untyped pointer, which is why `this` is handed over separately.
    engine::Button::SetClickHook(&SoundManager::OnAnyButtonClick, this);
    _clickHookSet = true;
}

// `self` is the manager given to SetClickHook, so the hook must be cleared before that manager is
// gone; OnDestroy does this.
void SoundManager::OnAnyButtonClick(engine::Button& button, void* self) {
    // A flat push button is a dashboard control: its own sound answers its own event.
    if (button.Silent() || button.GetComponent<UIPushButtonOld>()) {
        return;
    }
    static_cast<SoundManager*>(self)->PlayClick(ScreenXOf(&button));
}

void SoundManager::OnTick() {
    // Ends the loop of a flat knob that has stopped moving. After a last move at 3.00 seconds it
    // still sounds at 3.20 and stops on the first tick later than 3.25. The flag keeps this check
    // from stopping a loop started by the 3D wheel, which has its own release event.
    if (_flatKnobSounding && _flatKnob.Quiet(engine::Time::GameTime())) {
        _flatKnobSounding = false;
        StopSound();
    }
}

void SoundManager::OnDestroy() {
    // Only an instance that set the hook clears it, so a duplicate destroyed before its first
    // frame leaves the registered manager's hook in place.
    if (_clickHookSet) {
        engine::Button::SetClickHook(nullptr, nullptr);
        _clickHookSet = false;
    }
    // The handlers hold `this`, and the static events live on after the manager, so none may stay
    // subscribed.
    for (auto& subscription : _subscriptions) {
        subscription.Reset();
    }
    _subscriptions.clear();
}

// Same clip and level as the crane's event handler, for a caller that has just a position.
void SoundManager::PlayCranePickUpSound(const glm::vec3& position) {
    PlaySound(_audioClipRefsSO->cranePickUp.Get(), position, CRANE);
}

void SoundManager::PlayPurchase(float screenX) {
    PlayPanned(_audioClipRefsSO->purchase.Get(), PURCHASE, PanForScreenX(screenX));
}

void SoundManager::PlayDenied(float screenX) {
    PlayPanned(_audioClipRefsSO->denied.Get(), DENIED, PanForScreenX(screenX));
}

void SoundManager::PlayFailSting() {
    // The sting answers no control on the screen, so it is not panned.
    PlayPanned(_audioClipRefsSO->failSting.Get(), FAIL_STING, 0.0f);
}

void SoundManager::PlayClick(float screenX) {
    PlayPanned(_audioClipRefsSO->uiClick.Get(), CLICK, PanForScreenX(screenX));
}

// Also called for the flat button, so the sender is a plain Component and ScreenXOf finds out
// whether it is a canvas element or a 3D object.
void SoundManager::UIPushButton_OnPushButtonPressed(engine::Component* sender) {
    // A control the level does not use is drawn dimmed; it must not sound as if it did something.
    if (!ControlDimmer::Uses(DashboardControl::PushButton)) {
        return;
    }
    PlayPanned(_audioClipRefsSO->buttonPress.Get(), BUTTON, PanForScreenX(ScreenXOf(sender)));
}

void SoundManager::UILever_OnLeverTouched(engine::Component* sender) {
    if (!ControlDimmer::Uses(DashboardControl::Lever)) {
        return;
    }
    PlayPanned(_audioClipRefsSO->leverPushed.Get(), LEVER, PanForScreenX(ScreenXOf(sender)));
}

void SoundManager::UISteeringWheel_OnSteeringWheelTouched() {
    if (!ControlDimmer::Uses(DashboardControl::Wheel)) {
        return;
    }
    // The loop may now belong to the 3D wheel, whose release event ends it. A flag left up from
    // the flat knob would let OnTick cut it off while the wheel is still held.
    _flatKnobSounding = false;
    // Loops until a release, a quiet flat knob or another sound on this route or the panned one
    // ends it.
    PlaySound(_audioClipRefsSO->steeringWheelTurned.Get(), WHEEL, true);
}

void SoundManager::UISteeringWheel_OnSteeringWheelReleased() {
    StopSound();
}

void SoundManager::UIPushButtonOld_OnPushButtonClicked(engine::Component* sender) {
    UIPushButton_OnPushButtonPressed(sender);
}

void SoundManager::UILeverOld_OnSliderValueChanged(engine::Component* sender) {
    // Only the move that begins a touch sounds; the rest of the drag just updates the detector's
    // time.
    if (_flatLever.Moved(engine::Time::GameTime())) {
        UILever_OnLeverTouched(sender);
    }
}

void SoundManager::UISteeringWheelOld_OnKnobRotated(engine::Component*) {
    if (_flatKnob.Moved(engine::Time::GameTime())) {
        UISteeringWheel_OnSteeringWheelTouched();
        // Raised after the call, because the touch handler lowers the flag as it starts the loop.
        // In the other order OnTick would never see the flag, and the knob's loop would go on
        // after the finger has let go.
        _flatKnobSounding = true;
    }
}

void SoundManager::PlayCoin(const glm::vec3& where) {
    PlaySound(_audioClipRefsSO->coin.Get(), where, COIN);
}

// Borrows the coin's clip, but at a level of its own and panned by screen position instead of
// placed in the world.
void SoundManager::PlayStar(float screenX) {
    PlayPanned(_audioClipRefsSO->coin.Get(), STAR, PanForScreenX(screenX));
}

void SoundManager::PlayRoadLost(const glm::vec3& where) {
    PlaySound(_audioClipRefsSO->roadLost.Get(), where, ROAD_LOST);
}

// From here to the rock's handler a sound is placed at its sender, except for the crane's pick-up
// and the landing, whose events carry the position themselves.
void SoundManager::CarAnimation_OnDoorClosed(CarAnimation* sender) {
    PlaySound(_audioClipRefsSO->carDoorClose.Get(), PositionOf(sender), DOOR);
}

void SoundManager::PlayerPathFollower_OnEngineStart(PlayerPathFollower* sender) {
    PlaySound(_audioClipRefsSO->carEngineStart.Get(), PositionOf(sender), ENGINE_START);
}

// The five brake handlers share one clip and one level, so a brake that should sound different
// needs its own clip or level in its handler.
void SoundManager::BridgeTrigger_OnCarBraked(BridgeTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), BRAKE);
}

void SoundManager::CranePickUpState_OnCranePickedUp(const glm::vec3& cranePosition) {
    PlaySound(_audioClipRefsSO->cranePickUp.Get(), cranePosition, CRANE);
}

void SoundManager::CranePickUpTrigger_OnCarBraked(CranePickUpTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), BRAKE);
}

void SoundManager::DroneEnterTrigger_OnCarBraked(DroneEnterTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), BRAKE);
}

void SoundManager::GateArmTrigger_OnCarBraked(GateArmTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), BRAKE);
}

void SoundManager::RotatingBridgeTrigger_OnCarBraked(RotatingBridgeTrigger* sender) {
    PlaySound(_audioClipRefsSO->carBrake.Get(), PositionOf(sender), BRAKE);
}

void SoundManager::PlayerLandState_OnLand(const glm::vec3& playerPosition) {
    PlaySound(_audioClipRefsSO->carLand.Get(), playerPosition, LAND);
}

// Traffic and rock hits use the same clip and level and differ only in where they are heard.
void SoundManager::TrafficCarCollision_OnHit(TrafficCarCollision* sender) {
    PlaySound(_audioClipRefsSO->carHit.Get(), PositionOf(sender), HIT);
}

void SoundManager::RockCollision_OnHit(RockCollision* sender) {
    PlaySound(_audioClipRefsSO->carHit.Get(), PositionOf(sender), HIT);
}

void SoundManager::GameManager_OnLevelComplete() {
    // The float as second argument selects the channel version of PlaySound: the clip has no place
    // in the world and plays once. A panned sound that follows cuts it off.
    PlaySound(_audioClipRefsSO->victory.Get(), VICTORY, false);
}

// One source serves both the wheel's loop and the victory clip, so clip, volume and loop are set
// anew each time. A loop setting left over from the wheel would repeat the victory clip without
// end.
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

void SoundManager::PlayPanned(engine::AudioClip* clip, float volumeMultiplier, float pan) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    // Checked before anything is stopped, so a missing clip or audio system leaves the current
    // sound playing.
    if (!clip || !audio) {
        return;
    }
    // The knob's loop is replaced below, so OnTick must no longer end it: its StopSound also stops
    // the interface channel and would cut this one-shot short.
    _flatKnobSounding = false;
    // The channel's own sound (a held wheel's loop) is replaced, as the channel always does.
    if (engine::AudioSource* channel = _audioSource.Get(); channel && channel->IsPlaying()) {
        channel->Stop();
    }
    audio->PlayInterface(*clip, VOLUME * volumeMultiplier, pan);
}

// Ends the wheel's loop for both kinds of wheel: the 3D one calls it on release, the flat one
// through OnTick.
void SoundManager::StopSound() {
    if (engine::AudioSource* channel = _audioSource.Get()) {
        channel->Stop();
    }
    // A one-shot on the interface channel (a button pressed while the wheel was held) stops too.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        audio->StopInterfaceSound();
    }
}

// Uses neither the manager's source nor the interface channel, so a sound in the world does not
// replace the loop of a held wheel. A null clip plays nothing.
void SoundManager::PlaySound(engine::AudioClip* clip, const glm::vec3& position, float volumeMultiplier) {
    if (clip) {
        engine::Audio::PlayClipAtPoint(*clip, position, VOLUME * volumeMultiplier);
    }
}

} // namespace game
