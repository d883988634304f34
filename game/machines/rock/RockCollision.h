#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// The rock's single hit: the first body it touches with something destroyable on its root is
/// wrecked (the vehicle, in play); contacts before that with anything else do not use it up.
class RockCollision : public engine::Component {
public:
    static inline engine::Event<RockCollision> OnHit{"OnHit"};

    float _selfForceValue = 5.0f;
    float _otherForceValue = 5.0f;
    bool _applySelfForce = false;

    bool HasCollided() const { return _hasCollided; }

    void OnCreate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<RockCollision>& t);

private:
    engine::Ref<engine::Rigidbody> _rigidbody;
    bool _hasCollided = false;
};

} // namespace game
