// Objects: creating, destroying and keeping them across loads.

#include "engine/core/World.h"

#include "engine/core/ObjectBuilder.h"
#include "engine/log/Log.h"

namespace engine {

Scene& World::CreateScene(std::string name, int buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    _activeScene = _scenes.back().get();
    return *_activeScene;
}

// Build index -2 marks the scene of the survivors, distinct from -1 for scenes made in code. It
// goes to the front so that it is walked first; scenes are held by pointer, so inserting leaves
// _activeScene valid.
Scene& World::PersistentScene() {
    for (auto& s : _scenes) {
        if (s->_buildIndex == -2) {
            return *s;
        }
    }
    _scenes.insert(_scenes.begin(), std::make_unique<Scene>("DontDestroyOnLoad", -2));
    return *_scenes.front();
}

GameObject* World::CreateObject(std::string name) {
    // With no active scene, one named "Untitled" is created and becomes the active one.
    Scene* scene = _activeScene ? _activeScene : &CreateScene("Untitled");
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    ObjectBuilder::AddRoot(*scene, std::move(object));
    // There are no components yet, so this only marks the object active; those added later are
    // created and enabled at once by OnComponentAdded.
    if (IsLive(*raw)) {
        Activate(*raw);
    }
    return raw;
}

// Only queues the object; the work is done by ProcessDestroyQueue at the end of the frame, so
// pointers to it stay usable until then unless DestroyImmediate is called.
void World::Destroy(GameObject* object, double delay) {
    if (!object) {
        return;
    }
    if (!object->_scene) {
        Log::Error("Destroy: '" + object->Name() + "' is a template and cannot be destroyed");
        return;
    }
    if (delay > 0.0) {
        // The callback keeps a handle, not the pointer, because the object may be destroyed by
        // other means during the delay. If it still resolves, it is queued without delay and goes
        // in the frame in which the timer fires.
        ObjectHandle h = object->Handle();
        _scheduler.Invoke(
            nullptr, delay,
            [this, h] {
                if (auto* o = dynamic_cast<GameObject*>(Object::Resolve(h))) {
                    Destroy(o);
                }
            },
            _time.time, _time.frameCount);
        return;
    }
    // Keeps the object from being queued twice.
    if (object->_destroyRequested) {
        return;
    }
    object->_destroyRequested = true;
    _destroyQueue.push_back(object->Handle());
}

void World::Destroy(Component* component, double delay) {
    if (!component) {
        return;
    }
    if (delay > 0.0) {
        // As for objects, a handle outlives the component safely where a raw pointer would dangle.
        ObjectHandle h = component->Handle();
        _scheduler.Invoke(
            nullptr, delay,
            [this, h] {
                if (auto* c = dynamic_cast<Component*>(Object::Resolve(h))) {
                    Destroy(c);
                }
            },
            _time.time, _time.frameCount);
        return;
    }
    if (component->_destroyRequested) {
        return;
    }
    component->_destroyRequested = true;
    _destroyQueue.push_back(component->Handle());
}

void World::ProcessDestroyQueue() {
    // OnDestroy may ask for more destructions; they are handled in the same pass.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        // An entry may already be gone, for example a child queued after its parent; the handle
        // then resolves to neither type and is skipped.
        Object* o = Object::Resolve(_destroyQueue[i]);
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyImmediate(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyImmediate(c);
        }
    }
    _destroyQueue.clear();
}

// Ends a component's life without freeing it: routines stop, OnDisable runs if it was enabled,
// then OnDestroy if OnCreate ever ran. Marking it first makes a later Destroy on it do nothing.
void World::ComponentDestroyCallbacks(Component& c) {
    c._destroyRequested = true;
    _scheduler.StopAll(&c);
    if (c._enabledState) {
        DisableComponent(c);
    }
    RemoveFromLists(c);
    if (c._created) {
        // Cleared before the callback, so that a nested destruction does not call OnDestroy again.
        c._created = false;
        c.OnDestroy();
    }
    // OnDisable or OnDestroy may have started routines or enabled the component again; this second
    // sweep keeps the scheduler and lists from holding it after it is freed.
    _scheduler.StopAll(&c);
    RemoveFromLists(c);
}

// Runs the callbacks for the whole subtree, children before the object's own components, and frees
// nothing, so a child's OnDestroy can still reach its parent. _destroying makes a nested
// DestroyImmediate on the object return at once.
void World::DestroyCallbacks(GameObject& object) {
    object._destroying = true;
    object._destroyRequested = true;
    for (size_t i = 0; i < object._children.size(); ++i) {
        DestroyCallbacks(*object._children[i]);
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        ComponentDestroyCallbacks(*object._components[i]);
    }
    object._activeInHierarchy = false;
}

// Moves ownership out of the list that holds the object, the parent's children or the scene's
// roots, and into owned. When it is not found, owned stays empty, so callers must allow for that.
void World::Detach(GameObject& object, std::unique_ptr<GameObject>& owned) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* parent = object._transform.Parent()) {
        list = &parent->GetGameObject()._children;
    } else if (object._scene) {
        list = &object._scene->_roots;
    }
    if (!list) {
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == &object) {
            owned = std::move(*it);
            list->erase(it);
            return;
        }
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroying) {
        return;
    }
    if (!object->_scene) {
        Log::Error("DestroyImmediate: '" + object->Name() + "' is a template and cannot be destroyed");
        return;
    }
    ObjectHandle handle = object->Handle();
    DestroyCallbacks(*object);
    // A callback may have destroyed an ancestor and this object with it; the pointer must not be
    // used then.
    if (!handle.Alive()) {
        return;
    }
    std::unique_ptr<GameObject> owned;
    Detach(*object, owned);
    // The subtree is freed only now, when the object is no longer in any list that its destructors
    // could walk.
    owned.reset();
}

void World::DestroyAllRoots(Scene& scene) {
    // The roots go in order, each as DestroyImmediate would take it, but the list is emptied at
    // once: taking each root off the front of the list would move all the others every time.
    // Roots made by a callback while this runs are destroyed in a further round.
    while (!scene._roots.empty()) {
        std::vector<std::unique_ptr<GameObject>> doomed = std::move(scene._roots);
        scene._roots.clear();
        for (auto& root : doomed) {
            if (!root) {
                continue;
            }
            // A root whose destruction is already under way has its callbacks handled there, so
            // they are not run twice.
            if (!root->_destroying) {
                DestroyCallbacks(*root);
            }
            root.reset();
        }
    }
}

void World::DestroyImmediate(Component* component) {
    if (!component) {
        return;
    }
    GameObject& object = *component->_gameObject;
    if (!object._scene) {
        Log::Error("DestroyImmediate: components of templates cannot be destroyed");
        return;
    }
    ObjectHandle handle = component->Handle();
    ComponentDestroyCallbacks(*component);
    // The callbacks may have removed the component themselves, in which case there is nothing left
    // to take out of the list.
    if (!handle.Alive()) {
        return;
    }
    auto& list = object._components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            // Ownership moves to a local first, so the component's destructor runs after the list
            // has been closed up, not in the middle of the erase.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->_scene) {
        return;
    }
    if (object->_transform.Parent()) {
        Log::Warning("DontDestroyOnLoad: '" + object->Name() +
                     "' is not a root object; keeping its root instead");
        // Only roots belong to a scene's root list, so for a child the whole tree above it is kept
        // too.
        object = &object->_transform.Root().GetGameObject();
    }
    Scene& persistent = PersistentScene();
    if (object->_scene == &persistent) {
        return;
    }
    // Ownership passes from the old scene to the persistent one through owned, so the object is
    // never destroyed on the way.
    std::unique_ptr<GameObject> owned;
    Detach(*object, owned);
    if (owned) {
        ObjectBuilder::AddRoot(persistent, std::move(owned));
    }
}

} // namespace engine
