#pragma once

// Engine-internal: builds object trees outside the lifecycle (content loading and copying).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

struct ObjectBuilder {
    /// Sets the active flag without lifecycle calls (the tree is not live yet).
    static void SetActiveSelf(GameObject& object, bool active) { object._activeSelf = active; }
    /// Attaches a component without lifecycle calls.
    static void Attach(GameObject& object, std::unique_ptr<Component> component, bool ticks, bool lateTicks,
                       bool enabled) {
        component->_gameObject = &object;
        component->_ticks = ticks;
        component->_lateTicks = lateTicks;
        component->_enabled = enabled;
        object._components.push_back(std::move(component));
    }
    /// Makes `child` the last child of `parent`, keeping its local placement.
    static void AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        child->_transform._parent = &parent._transform;
        child->_transform.Invalidate();
        child->SetSceneRecursive(parent._scene);
        parent._children.push_back(std::move(child));
    }
    /// Appends a root to a scene without lifecycle calls.
    static void AddRoot(Scene& scene, std::unique_ptr<GameObject> root) {
        root->_transform._parent = nullptr;
        root->SetSceneRecursive(&scene);
        scene._roots.push_back(std::move(root));
    }
};

} // namespace engine
