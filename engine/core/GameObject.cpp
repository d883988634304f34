#include "engine/core/GameObject.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
    // Children go first so that a component never outlives the objects its subtree points at.
    _children.clear();
    _components.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SetLayer: layer " + std::to_string(layer) + " of '" + _name + "' is outside 0..31");
        return;
    }
    if (_layer != layer) {
        _layer = layer;
        // Systems that mirror the object (physics filters by layer) pick the change up.
        _transform.NoteChange();
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    if (World* world = World::Current(); world && world->IsLive(*this)) {
        world->OnActiveChanged(*this);
    }
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> component, bool ticks,
                                            bool lateTicks) {
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->_ticks = ticks;
    raw->_lateTicks = lateTicks;
    _components.push_back(std::move(component));
    if (World* world = World::Current(); world && world->IsLive(*this)) {
        world->OnComponentAdded(*raw);
    }
    return raw;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

} // namespace engine
