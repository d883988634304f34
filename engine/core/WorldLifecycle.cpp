// The lifecycle: creating, enabling and disabling components as objects come and go.

#include "engine/core/World.h"

#include "engine/log/Log.h"

namespace engine {

namespace {

// Finds the component's index after callbacks that may have changed the list; returns the index of
// the next component to visit.
size_t NextIndexAfter(const std::vector<std::unique_ptr<Component>>& list, size_t i, const Component* c) {
    // With [A, B, C] and i = 1, if B's callback removes A, B is found at 0 and the result is 1,
    // which is C. The pointer c is only compared, never followed, as it may already be freed.
    if (i < list.size() && list[i].get() == c) {
        return i + 1;
    }
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].get() == c) {
            return k + 1;
        }
    }
    return i; // c is gone: the next one moved into its place
}
} // namespace

// Templates have no scene and so never run their lifecycle; objects of the scene in _building wait
// for it to be finished.
bool World::IsLive(const GameObject& object) const {
    return object._scene != nullptr && object._scene != _building;
}

// Enters the enabled state, then joins a list. _enabledState means OnEnable has run without a
// matching OnDisable, unlike _enabled, which is only the wish. It is set before the callback so
// that a nested call returns at once.
void World::EnableComponent(Component& c) {
    if (c._enabledState) {
        return;
    }
    c._enabledState = true;
    ObjectHandle handle = c.Handle();
    c.OnEnable();
    // OnEnable may destroy or disable the component; listing it then would leave a pointer that
    // nothing removes.
    if (!handle.Alive() || !c._enabledState) {
        return;
    }
    // A component that has not had its first frame goes to the pending list only; RunFirstFrames
    // moves it to the tick lists. One that was started earlier rejoins them directly.
    if (!c._started) {
        if (c._pendingIndex < 0) {
            c._pendingIndex = static_cast<int>(_pendingFirstFrame.size());
            _pendingFirstFrame.push_back(&c);
        }
        return;
    }
    if (c._ticks && c._tickIndex < 0) {
        c._tickIndex = static_cast<int>(_ticking.size());
        _ticking.push_back(&c);
    }
    if (c._lateTicks && c._lateTickIndex < 0) {
        c._lateTickIndex = static_cast<int>(_lateTicking.size());
        _lateTicking.push_back(&c);
    }
}

// Clears slots instead of erasing them, so the indices stored in other components stay right and a
// walk in progress can go on. Must run before a component is freed, since the lists hold raw
// pointers.
void World::RemoveFromLists(Component& c) {
    if (c._tickIndex >= 0) {
        _ticking[c._tickIndex] = nullptr;
        c._tickIndex = -1;
        _tickDirty = true;
    }
    if (c._lateTickIndex >= 0) {
        _lateTicking[c._lateTickIndex] = nullptr;
        c._lateTickIndex = -1;
        _lateTickDirty = true;
    }
    if (c._pendingIndex >= 0) {
        _pendingFirstFrame[c._pendingIndex] = nullptr;
        c._pendingIndex = -1;
        _pendingDirty = true;
    }
}

void World::DisableComponent(Component& c) {
    if (!c._enabledState) {
        return;
    }
    // The state is cleared and the lists are left before OnDisable, so a nested disable does
    // nothing and a re-enable inside the callback starts afresh.
    c._enabledState = false;
    RemoveFromLists(c);
    c.OnDisable();
}

// Brings up the object's own components first, in order, each with OnCreate then OnEnable, and
// then its children. Any callback may destroy or deactivate the object, so both are checked again
// before each further step.
void World::Activate(GameObject& object) {
    object._activeInHierarchy = true;
    ObjectHandle handle = object.Handle();
    auto& components = object._components;
    for (size_t i = 0; i < components.size();) {
        if (!handle.Alive() || !object._activeInHierarchy) {
            return;
        }
        Component* c = components[i].get();
        // OnCreate runs once per component: activating the object again later only enables it. A
        // component already marked for destruction is not created.
        if (!c->_created && !c->_destroyRequested) {
            c->_created = true;
            ObjectHandle ch = c->Handle();
            c->OnCreate();
            // Once the object is gone, the components reference points into freed memory, so
            // nothing more may be read.
            if (!handle.Alive()) {
                return;
            }
            if (!ch.Alive()) {
                i = NextIndexAfter(components, i, c);
                continue;
            }
        }
        if (c->_enabled && !c->_enabledState && object._activeInHierarchy) {
            EnableComponent(*c);
            if (!handle.Alive()) {
                return;
            }
        }
        i = NextIndexAfter(components, i, c);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        if (!handle.Alive() || !object._activeInHierarchy) {
            return;
        }
        GameObject& child = *object._children[i];
        // A child switched off by its own flag stays off with its whole subtree; one that a
        // callback already activated is not visited twice.
        if (child._activeSelf && !child._activeInHierarchy) {
            Activate(child);
        }
    }
}

// The mirror of Activate. The hierarchy flag falls first, so enabling a component from an
// OnDisable here is only recorded in _enabled and takes effect at the next activation.
void World::Deactivate(GameObject& object) {
    object._activeInHierarchy = false;
    ObjectHandle handle = object.Handle();
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        _scheduler.StopRoutines(c);
        DisableComponent(*c);
        if (!handle.Alive()) {
            return;
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject& child = *object._children[i];
        // Children keep their own _activeSelf, so reactivating the parent restores just those that
        // were on.
        if (child._activeInHierarchy) {
            Deactivate(child);
        }
    }
}

void World::OnActiveChanged(GameObject& object) {
    Transform* parent = object._transform.Parent();
    // An object with _activeSelf true under an inactive parent is still inactive; a root depends
    // on its own flag alone.
    bool should = object._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    if (should && !object._activeInHierarchy) {
        Activate(object);
    } else if (!should && object._activeInHierarchy) {
        Deactivate(object);
    }
}

void World::OnParentChanged(GameObject& object, Transform*) {
    // Reparenting inside a template or a scene under construction must not fire callbacks.
    if (IsLive(object)) {
        OnActiveChanged(object);
    }
}

void World::OnComponentAdded(Component& c) {
    GameObject& object = *c._gameObject;
    // On an inactive object nothing runs yet; Activate creates and enables the component later.
    if (!object._activeInHierarchy) {
        return;
    }
    // Set before the callback, so that toggling the component or object inside OnCreate cannot
    // create it a second time.
    c._created = true;
    ObjectHandle ch = c.Handle();
    c.OnCreate();
    if (ch.Alive() && c._enabled && object._activeInHierarchy) {
        EnableComponent(c);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    GameObject& object = *c._gameObject;
    if (!object._activeInHierarchy) {
        return;
    }
    if (c._enabled && !c._enabledState) {
        if (!c._created) {
            c._created = true;
            ObjectHandle ch = c.Handle();
            c.OnCreate();
            if (!ch.Alive()) {
                return;
            }
        }
        EnableComponent(c);
    } else if (!c._enabled && c._enabledState) {
        DisableComponent(c);
    }
}

// Walks by index because callbacks may add roots. A root made by CreateObject in a live scene is
// already active by then and is skipped.
void World::ActivateScene(Scene& scene) {
    for (size_t i = 0; i < scene._roots.size(); ++i) {
        GameObject& root = *scene._roots[i];
        if (root._activeSelf && !root._activeInHierarchy) {
            Activate(root);
        }
    }
}

} // namespace engine
