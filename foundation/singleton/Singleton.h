#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "foundation/logging/DebugUtils.h"

#include <string>
#include <typeinfo>

namespace tools {

/// The short class name of T (without namespace), as registered for content when possible.
std::string ShortTypeName(const std::type_info& type);

/// Base of a manager component of which a scene holds exactly one. The first instance created
/// registers itself as `Instance()`; a later one logs a warning and destroys its whole object.
/// `Instance()` reads as absent once the registered object is destroyed (a scene load), so the
/// next scene's manager registers itself.
template <class T> class Singleton : public engine::Component {
public:
    /// The registered instance, or null.
    static T* Instance() { return s_Instance.Get(); }

    /// Keep the manager's object alive when another scene is loaded.
    bool _dontDestroyOnLoad = false;

    void OnCreate() final {
        if (s_Instance) {
            DebugUtils::LogWarning("There's more than one instance of " + ShortTypeName(typeid(T)) +
                                   " in the scene!");
            engine::Destroy(&GetGameObject());
            return;
        }
        s_Instance.Reset(static_cast<T*>(this));
        if (_dontDestroyOnLoad) {
            GetTransform().SetParent(nullptr, true);
            engine::DontDestroyOnLoad(&GetGameObject());
        }
        OnAwake();
    }

protected:
    /// On-create work of the subclass; overrides call the base version first.
    virtual void OnAwake() {}

private:
    static inline engine::Ref<T> s_Instance;
};

} // namespace tools
