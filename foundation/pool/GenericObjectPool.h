#pragma once

#include "engine/core/World.h"
#include "foundation/singleton/Singleton.h"

#include <deque>

namespace tools {

/// A first-in-first-out pool of reusable copies of a template component T. It starts empty and
/// grows by `_initialPoolSize` copies whenever it is found empty; it never shrinks and keeps no
/// record of the elements handed out. One pool per element type, reached through `Instance()`.
template <class T> class GenericObjectPool : public Singleton<GenericObjectPool<T>> {
public:
    /// How many elements are made each time the pool is found empty (at least 1).
    int _initialPoolSize = 1;
    /// The template copied to make a new element.
    engine::Ref<T> _objectPrefab;

    /// Hands out one idle element, still inactive (null when nothing can be made).
    T* Get() {
        if (_poolObjects.empty()) {
            AddObjects(_initialPoolSize);
        }
        while (!_poolObjects.empty()) {
            engine::Ref<T> element = _poolObjects.front();
            _poolObjects.pop_front();
            if (element) {
                return element.Get();
            }
            // An element destroyed behind the pool's back (a scene load) is skipped.
        }
        return nullptr;
    }

    /// Takes an element back: deactivates it and queues it behind the waiting ones.
    void ReturnToPool(T* objectToReturn) {
        if (!objectToReturn) {
            return;
        }
        objectToReturn->GetGameObject().SetActive(false);
        _poolObjects.push_back(engine::Ref<T>(objectToReturn));
    }

    /// Idle elements waiting in the queue.
    size_t IdleCount() const { return _poolObjects.size(); }

    template <class P> static void ReflectPool(engine::TypeBuilder<P>& t) {
        t.Field("_dontDestroyOnLoad", &P::_dontDestroyOnLoad);
        t.Field("_initialPoolSize", &P::_initialPoolSize).Range(1, 10000);
        t.Field("_objectPrefab", &P::_objectPrefab).Required();
    }

protected:
    /// Makes `count` elements (none when below 1): copies of the template as new root objects of
    /// the active scene, at the template's own placement, deactivated and queued.
    void AddObjects(int count) {
        T* prefab = _objectPrefab.Get();
        if (!prefab) {
            if (count > 0) {
                DebugUtils::LogError("No reference of _objectPrefab found in " + this->Name() + "!");
            }
            return;
        }
        for (int i = 0; i < count; ++i) {
            engine::GameObject* copy = engine::Instantiate(prefab->GetGameObject());
            if (!copy) {
                return;
            }
            copy->SetActive(false);
            if (T* element = copy->template GetComponent<T>()) {
                _poolObjects.push_back(engine::Ref<T>(element));
            }
        }
    }

private:
    std::deque<engine::Ref<T>> _poolObjects;
};

} // namespace tools
