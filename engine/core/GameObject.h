#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;
class World;

namespace detail {
// A component is ticked only when its class overrides the hook: the member pointer's class then
// differs from Component.
template <class T> constexpr bool OverridesTick() {
    return !std::is_same_v<decltype(&T::OnTick), void (Component::*)()>;
}
template <class T> constexpr bool OverridesLateTick() {
    return !std::is_same_v<decltype(&T::OnLateTick), void (Component::*)()>;
}
} // namespace detail

/// An object in a scene: a name, a tag, a layer, an active flag, a transform and the components
/// that give it behaviour. It owns its components and its children.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    GameObject* OwnerObject() override { return this; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Layer 0–31 (see Layers for the names).
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    /// The object's own flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active, and every ancestor active too (and the object is in a scene).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates; components hear OnEnable / OnDisable where their state changes.
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    /// The scene this object is in; null for templates.
    Scene* GetScene() const { return _scene; }
    /// True once Destroy has been asked for this object.
    bool IsDestroyRequested() const { return _destroyRequested; }

    /// Adds a component; on a live, active object its OnCreate and OnEnable run inside the call.
    template <class T, class... Args> T* AddComponent(Args&&... args);

    /// The first component of type T (a class or an interface) on this object.
    template <class T> T* GetComponent() const;
    /// This object, then its ancestors.
    template <class T> T* GetComponentInParent() const;
    /// This object, then its descendants depth-first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every component of type T on this object, appended to `out`.
    template <class T> void GetComponents(std::vector<T*>& out) const;
    /// Every component of type T here and in the descendants, appended to `out`.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// Children in order (the same order as the transform's).
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Component;
    friend struct ObjectBuilder;

    Component* AddComponentInternal(std::unique_ptr<Component> component, bool ticks, bool lateTicks);
    void SetSceneRecursive(Scene* scene);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyRequested = false;
    bool _destroying = false;
    Scene* _scene = nullptr;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponentInternal(std::move(component), detail::OverridesTick<T>(), detail::OverridesLateTick<T>());
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return const_cast<Transform*>(&_transform);
    } else {
        for (auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
        if (auto* c = t->GetGameObject().GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && _scene) {
        return nullptr;
    }
    if (auto* c = GetComponent<T>()) {
        return c;
    }
    for (auto& child : _children) {
        if (auto* c = child->GetComponentInChildren<T>(includeInactive)) {
            return c;
        }
    }
    return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && _scene) {
        return;
    }
    GetComponents<T>(out);
    for (auto& child : _children) {
        child->GetComponentsInChildren<T>(out, includeInactive);
    }
}

} // namespace engine

#include "engine/core/Component.h"
