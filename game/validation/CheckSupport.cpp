/*
 * Helpers the level checks use to name layers, tell scene objects from foreign ones, find trigger
 * colliders and bound a collider's size; they keep no state. The collectables check calls two in
 * order: HasTriggerCollider picks the collectables to test, then ShapeReach bounds their colliders
 * so that distant vehicle poses skip the physics query.
 */
#include "game/validation/CheckSupport.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <limits>
#include <vector>

namespace game {

std::string LayerNames(engine::LayerMask mask) {
    std::string names;
    for (int layer = 0; layer < engine::Layers::COUNT; ++layer) {
        if (mask.Contains(layer)) {
            // A layer without a name shows as its number: "Road" plus unnamed layer 9 gives "Road,
            // 9".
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
        // Comparing bodies drops a trigger whose parent lookup ends at another Rigidbody.
        if (c->IsTrigger() && c->GetComponentInParent<engine::Rigidbody>() == body) {
            return true;
        }
    }
    return false;
}

float ShapeReach(const engine::Collider& c, const glm::vec3& from) {
    const engine::Transform& t = c.GetTransform();
    const glm::vec3 scale = glm::abs(t.LossyScale());
    const float largest = std::max({scale.x, scale.y, scale.z});
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        center = box->Center();
        // Half the diagonal holds at any rotation: size (2, 4, 4) at scale 1 gives 3.
        radius = glm::length(box->Size() * 0.5f * scale);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        center = sphere->Center();
        radius = sphere->Radius() * largest;
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        center = capsule->Center();
        radius = std::max(capsule->Radius(), capsule->Height() * 0.5f) * largest;
    } else {
        return std::numeric_limits<float>::infinity();
    }
    const float reach = glm::distance(t.TransformPoint(center), from) + radius;
    // A NaN would lose in the caller's std::max and leave the reach too small; infinity keeps the
    // collectable near every pose.
    return std::isfinite(reach) ? reach : std::numeric_limits<float>::infinity();
}

} // namespace game
