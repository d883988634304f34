#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/player/IDestroyable.h"

namespace engine {
class Rigidbody;
}

namespace game {

class PlayerPathFollower;

/// The vehicle's answer to a hit: stops it, throws it and fails the level after the death effect.
/// Only the first hit counts.
class PlayerHealth : public engine::Component, public IDestroyable {
public:
    float _deathEffectDuration = 1.0f;

    void Destroy(float forceValue) override;
    void DestroyBy(float forceValue, const engine::GameObject& hazard) override;
    bool HasCollided() const { return _hasCollided; }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<PlayerHealth>& t);

private:
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Ref<engine::Rigidbody> _rigidbody;
    bool _hasCollided = false;

    void Wreck(float forceValue, const engine::GameObject* hazard);
};

} // namespace game
