#include "game/machines/rock/RockCollision.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/IDestroyable.h"

namespace game {

void RockCollision::OnCreate() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void RockCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (_hasCollided || !collision.gameObject) {
        return;
    }
    // Only the root counts: a vehicle's wheels or body parts are not destroyable on their own.
    engine::GameObject& root = collision.gameObject->GetTransform().Root().GetGameObject();
    auto* destroyable = root.GetComponent<IDestroyable>();
    if (!destroyable) {
        return;
    }
    destroyable->DestroyBy(_otherForceValue, GetGameObject());
    OnHit.Raise(this);
    if (_applySelfForce) {
        if (auto* body = _rigidbody.Get()) {
            body->AddForce(GetTransform().Up() * _selfForceValue, engine::ForceMode::Impulse);
            body->AddTorque(GetTransform().Right() * _selfForceValue, engine::ForceMode::Impulse);
        }
    }
    _hasCollided = true;
}

void RockCollision::Reflect(engine::TypeBuilder<RockCollision>& t) {
    t.Field("_selfForceValue", &RockCollision::_selfForceValue).Range(0, 10000);
    t.Field("_otherForceValue", &RockCollision::_otherForceValue).Range(0, 10000);
    t.Field("_applySelfForce", &RockCollision::_applySelfForce);
}

CLEARWAY_REGISTER(RockCollision);

} // namespace game
