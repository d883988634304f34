#include "game/validation/CheckSupport.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <vector>

namespace game {

std::string LayerNames(engine::LayerMask mask) {
    std::string names;
    for (int layer = 0; layer < engine::Layers::COUNT; ++layer) {
        if (mask.Contains(layer)) {
            const std::string& name = engine::Layers::LayerToName(layer);
            names += (names.empty() ? "" : ", ") + (name.empty() ? std::to_string(layer) : name);
        }
    }
    return names.empty() ? "(none)" : names;
}

bool InScene(const engine::Component& c, const engine::SceneCheckContext& ctx) {
    return c.GetGameObject().GetScene() == &ctx.GetScene();
}

bool HasTriggerCollider(const engine::GameObject& object) {
    std::vector<engine::Collider*> colliders;
    object.GetComponents(colliders);
    for (engine::Collider* c : colliders) {
        if (c->IsTrigger()) {
            return true;
        }
    }
    const engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>();
    if (!body) {
        return false;
    }
    colliders.clear();
    object.GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders) {
        if (c->IsTrigger() && c->GetComponentInParent<engine::Rigidbody>() == body) {
            return true;
        }
    }
    return false;
}

} // namespace game
