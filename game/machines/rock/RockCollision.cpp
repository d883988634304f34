/*
 * Wrecks the first destroyable thing the rock runs into, announces the hit through OnHit and, if
 * so configured, throws the rock itself. Once that is done, _hasCollided turns away later
 * contacts.
 */
#include "game/machines/rock/RockCollision.h"

#include "engine/physics/Rigidbody.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/player/IDestroyable.h"

namespace game {

void RockCollision::OnCreate() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void RockCollision::OnCollisionEnter(const engine::Collision& collision) {
    if (_hasCollided) {
        return;
    }
    IDestroyable* destroyable = DestroyableHit(collision);
    if (!destroyable) {
        return;
    }
    destroyable->DestroyBy(_otherForceValue, GetGameObject());
    // Raised before _hasCollided is set, so a listener run during this call still reads
    // HasCollided() as false.
    OnHit.Raise(this);
    if (_applySelfForce) {
        // Without a rigidbody the throw is skipped, but the hit still counts.
        if (auto* body = _rigidbody.Get()) {
            ThrowHazard(*body, GetTransform(), _selfForceValue);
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
