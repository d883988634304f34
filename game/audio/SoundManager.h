#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/audio/AudioClipRefsSO.h"

#include <glm/glm.hpp>
#include <vector>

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

/// Plays the game's sound effects in answer to the events raised elsewhere. Interface sounds (the
/// controls, victory) go to the manager's own channel, the audio source on its object, where each
/// new sound replaces the one before; world sounds (engine start, brakes, door, landing) are
/// one-shots at the position of what raised them, and several can sound at once.
class SoundManager : public tools::Singleton<SoundManager> {
public:
    /// Every volume is VOLUME times the multiplier of its sound.
    static constexpr float VOLUME = 1.0f;

    engine::Ref<AudioClipRefsSO> _audioClipRefsSO;

    /// The crane's pick-up sound once at `position` (for authored callbacks).
    void PlayCranePickUpSound(const glm::vec3& position);
    /// The manager's channel.
    engine::AudioSource* Channel() const { return _audioSource.Get(); }

    void OnFirstFrame() override;
    void OnDestroy() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

protected:
    void OnAwake() override;

private:
    void UIPushButton_OnPushButtonPressed();
    void UILever_OnLeverTouched();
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

    /// On the channel: replaces whatever it was playing.
    void PlaySound(engine::AudioClip* clip, float volumeMultiplier, bool looping);
    void StopSound();
    /// Once at a world position, independent of the channel.
    void PlaySound(engine::AudioClip* clip, const glm::vec3& position, float volumeMultiplier);

    engine::Ref<engine::AudioSource> _audioSource;
    /// In subscription order; released in the same order.
    std::vector<engine::Subscription> _subscriptions;
};

} // namespace game
