#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/audio/AudioClipRefsSO.h"
#include "game/audio/FlatControlTouch.h"
#include "game/flow/LevelFailReason.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class BridgeTrigger;
class CarAnimation;
class CranePickUpTrigger;
class DroneEnterTrigger;
class GateArmTrigger;
class RotatingBridgeTrigger;
class PlayerPathFollower;
class RockCollision;
class TrafficCarCollision;
class UILeverOld;
class UISteeringWheelOld;

/// Plays the game's sound effects in answer to the events raised elsewhere. Interface sounds (the
/// controls, victory) go to the manager's own channel, the audio source on its object, where each
/// new sound replaces the one before; world sounds (engine start, brakes, door, landing) are
/// one-shots at the position of what raised them, and several can sound at once.
///
/// Every menu button, toggle and card clicks (the engine's Button click hook) unless it is marked
/// `_silent` or is a dashboard control with its own sound; the flat dashboard sounds like the 3D one.
/// Interface sounds are panned by where they are on the screen.
class SoundManager : public tools::Singleton<SoundManager> {
public:
    /// Every volume is VOLUME times the multiplier of its sound.
    static constexpr float VOLUME = 1.0f;
    /// The multipliers, one per sound (docs/audio.md; the loudness test plays each clip at its own).
    static constexpr float BUTTON = 0.5f;
    static constexpr float LEVER = 0.5f;
    static constexpr float WHEEL = 0.5f;
    static constexpr float DOOR = 1.0f;
    static constexpr float ENGINE_START = 1.2f;
    static constexpr float BRAKE = 1.0f;
    static constexpr float LAND = 1.0f;
    static constexpr float HIT = 1.0f;
    static constexpr float CRANE = 1.0f;
    static constexpr float VICTORY = 1.0f;
    static constexpr float CLICK = 0.5f;
    static constexpr float PURCHASE = 1.0f;
    static constexpr float DENIED = 0.5f;
    static constexpr float FAIL_STING = 1.0f;
    static constexpr float ROAD_LOST = 1.0f;
    static constexpr float COIN = 0.6f;
    static constexpr float STAR = 0.7f;
    /// How far to the side an interface sound at the screen's edge is panned (0..1).
    static constexpr float SCREEN_PAN = 0.7f;

    engine::Ref<AudioClipRefsSO> _audioClipRefsSO;

    /// The crane's pick-up sound once at `position` (for authored callbacks).
    void PlayCranePickUpSound(const glm::vec3& position);
    /// A vehicle bought: the fanfare on the channel, panned to `screenX` (pixels; < 0 = centre).
    void PlayPurchase(float screenX = -1.0f);
    /// A tap that cannot be honoured (not enough coins, a locked card): a short buzz.
    void PlayDenied(float screenX = -1.0f);
    /// A coin picked up at `where`.
    void PlayCoin(const glm::vec3& where);
    /// A star lighting up on the complete panel: the coin's chime on the channel, panned to the
    /// star at `screenX` (pixels; < 0 = centre).
    void PlayStar(float screenX = -1.0f);
    /// The vehicle leaving the road at `where` (played as it tips over the edge, before the fail).
    void PlayRoadLost(const glm::vec3& where);
    /// The fail panel coming up (played by the manager when the UI shows it).
    void PlayFailSting();
    /// The menu click (played by the manager for every button that does not opt out).
    void PlayClick(float screenX = -1.0f);
    /// -1 (left edge) .. +1 (right edge) for a point `screenX` pixels across the screen, scaled by
    /// SCREEN_PAN; 0 for a negative or non-finite x.
    static float PanForScreenX(float screenX);
    /// The manager's channel.
    engine::AudioSource* Channel() const { return _audioSource.Get(); }

    void OnFirstFrame() override;
    /// Lets the flat knob's ratchet fall silent once the knob is left alone.
    void OnTick() override;
    void OnDestroy() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

protected:
    void OnAwake() override;

private:
    void UIPushButton_OnPushButtonPressed(engine::Component* sender);
    void UILever_OnLeverTouched(engine::Component* sender);
    void UISteeringWheel_OnSteeringWheelTouched();
    void UISteeringWheel_OnSteeringWheelReleased();
    void CarAnimation_OnDoorClosed(CarAnimation* sender);
    void PlayerPathFollower_OnEngineStart(PlayerPathFollower* sender);
    void BridgeTrigger_OnCarBraked(BridgeTrigger* sender);
    void CranePickUpState_OnCranePickedUp(const glm::vec3& cranePosition);
    void CranePickUpTrigger_OnCarBraked(CranePickUpTrigger* sender);
    void DroneEnterTrigger_OnCarBraked(DroneEnterTrigger* sender);
    void GateArmTrigger_OnCarBraked(GateArmTrigger* sender);
    void RotatingBridgeTrigger_OnCarBraked(RotatingBridgeTrigger* sender);
    void PlayerLandState_OnLand(const glm::vec3& playerPosition);
    void TrafficCarCollision_OnHit(TrafficCarCollision* sender);
    void RockCollision_OnHit(RockCollision* sender);
    void GameManager_OnLevelComplete();
    void UIPushButtonOld_OnPushButtonClicked(engine::Component* sender);
    void UILeverOld_OnSliderValueChanged(engine::Component* sender);
    void UISteeringWheelOld_OnKnobRotated(engine::Component* sender);
    static void OnAnyButtonClick(engine::Button& button, void* self);
    /// On the interface channel, panned; replaces whatever it was playing.
    void PlayPanned(engine::AudioClip* clip, float volumeMultiplier, float pan);

    /// On the channel: replaces whatever it was playing.
    void PlaySound(engine::AudioClip* clip, float volumeMultiplier, bool looping);
    void StopSound();
    /// Once at a world position, independent of the channel.
    void PlaySound(engine::AudioClip* clip, const glm::vec3& position, float volumeMultiplier);

    engine::Ref<engine::AudioSource> _audioSource;
    FlatControlTouch _flatLever;
    FlatControlTouch _flatKnob;
    bool _flatKnobSounding = false;
    bool _clickHookSet = false;
    /// In subscription order; released in the same order.
    std::vector<engine::Subscription> _subscriptions;
};

} // namespace game
