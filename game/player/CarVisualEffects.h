#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/player/ISquishable.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

class PlayerPathFollower;

/// The model's driving looks: wheel smoke while it follows its path, a lengthwise squash when it
/// brakes at an obstacle or lands, and a ground-hit puff where it lands.
class CarVisualEffects : public engine::Component, public ISquishable {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> _wheelSmokeTrails;
    engine::Ref<engine::GameObject> _carVisual;
    float _scaleFactor = 0.8f;
    float _scaleDuration = 0.1f;

    void Squish() override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarVisualEffects>& t);

private:
    void HorizontalScaleEffect();
    void EnableSmokeEffects();
    void DisableSmokeEffects();
    void PlayerLandState_OnLand();

    engine::Ref<PlayerPathFollower> _playerPathFollower;
    float _originalZScale = 1.0f;
    engine::Subscription _startFollowing;
    engine::Subscription _stopFollowing;
    engine::Subscription _land;
};

} // namespace game
