#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;

/// Base of every behaviour attached to a game object. The lifecycle hooks do nothing by default;
/// only components that override OnTick / OnLateTick are ticked.
///
/// Order: on scene load every object is built, then OnCreate and OnEnable run per component in file
/// order, then OnFirstFrame before each component's first tick. Destruction runs OnDisable then
/// OnDestroy, children first, at the end of the frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* OwnerObject() override { return _gameObject; }
    /// The object this component is attached to.
    GameObject& GetGameObject() const { return *_gameObject; }
    /// That object's transform.
    Transform& GetTransform() const;
    /// That object's name.
    const std::string& Name() const;

    /// The component's own switch.
    bool Enabled() const { return _enabled; }
    /// Turns the component on or off; OnEnable / OnDisable run when that changes its state.
    void SetEnabled(bool enabled);
    /// Enabled, and the object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a routine owned by this component: it runs at once up to its first wait and stops when
    /// this object is deactivated or destroyed.
    void StartRoutine(Routine routine);
    /// Stops every routine this component started.
    void StopAllRoutines();
    /// Calls `action` after `seconds` of game time (at least one frame later); stopped only when
    /// this component is destroyed.
    void Invoke(double seconds, std::function<void()> action);

    /// Called once a scene file is built, before any lifecycle moment, so content checks that need
    /// the whole scene (resolved references, method names) fail the load: return false with
    /// `problem` set to refuse the scene.
    virtual bool OnValidate(std::string& problem) const { return true; }

    // Lifecycle moments, called by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnTick() {}
    virtual void OnLateTick() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// A collider entered / left this object's trigger, or this object's collider entered / left one.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    /// A physical contact began.
    virtual void OnCollisionEnter(const Collision& collision) {}
    /// A pointer press began on this object's collider; drag is called every frame while it is held
    /// (even off the collider); release when it ends.
    virtual void OnPointerPress() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerRelease() {}

    /// Called on a copy made by Instantiate (or a prefab instance) once its registered fields were
    /// copied from `original`, before any lifecycle moment: the place to carry over state that is
    /// not an authored field (a mesh built in code, say). `original` has the same type.
    virtual void OnCopiedFrom(const Component& original) {}

private:
    friend class GameObject;
    friend struct ObjectBuilder;
    friend class World;
    friend class Scheduler;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _created = false;      // OnCreate has run
    bool _enabledState = false; // OnEnable ran more recently than OnDisable
    bool _started = false;      // OnFirstFrame has run
    bool _destroyRequested = false;
    bool _ticks = false;
    bool _lateTicks = false;
    int _tickIndex = -1;
    int _lateTickIndex = -1;
    int _pendingIndex = -1;
    int _scheduledCount = 0; // routines and delayed calls owned by this component
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
} // namespace engine
