#include "engine/physics/Collider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

CLEARWAY_REGISTER(Collider);

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("_isTrigger", &Collider::_isTrigger);
}

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) {
        return;
    }
    _isTrigger = isTrigger;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (_physics) {
        return _physics->ColliderBody(*this);
    }
    // Not in a physics world: the nearest enabled Rigidbody on this object or an ancestor.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (auto& c : t->GetGameObject().Components()) {
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->Enabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (_physics) {
        _physics->RemoveCollider(*this);
    }
}

void Collider::ShapeChanged() {
    if (_physics) {
        _physics->RefreshCollider(*this);
    } else if (IsActiveAndEnabled()) {
        // A collider refused earlier (bad size) gets another chance once its shape changes.
        if (PhysicsWorld* world = PhysicsWorld::Current()) {
            world->AddCollider(*this);
        }
    }
}

} // namespace engine
