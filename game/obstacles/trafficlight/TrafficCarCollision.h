#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TrafficCarMovement;

/// A traffic car's hit: wrecks the first destroyable thing it runs into (the root of what it hit
/// carries IDestroyable), stops, announces it and, when asked, is thrown itself. Other contacts
/// (cars, road) are ignored and do not use up the single hit.
class TrafficCarCollision : public engine::Component {
public:
    static inline engine::Event<TrafficCarCollision> OnHit{"OnHit"};

    float _selfForceValue = 5.0f;
    float _otherForceValue = 5.0f;
    bool _applySelfForce = false;

    bool HasCollided() const { return _hasCollided; }
    /// Ready for a new trip: the hit is forgotten and a thrown body is made kinematic again.
    void Recover();

    void OnCreate() override;
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<TrafficCarCollision>& t);

private:
    engine::Ref<TrafficCarMovement> _trafficCarMovement;
    engine::Ref<engine::Rigidbody> _rigidbody;
    bool _hasCollided = false;
};

} // namespace game
