#pragma once

#include "engine/core/Ref.h"

#include <string_view>

namespace engine {
class Component;
class Transform;
} // namespace engine

namespace tools {

/// Null checks that report what is missing.
class ComponentExtensions {
public:
    /// True when `originalComponent` is present (a null pointer is absent); otherwise logs "No
    /// reference of {0} found in {1}!" when `refTransform` is given, or "No instance of {0} found!",
    /// and returns false.
    static bool IsNotNull(const engine::Component* originalComponent, std::string_view refComponentName,
                          const engine::Transform* refTransform = nullptr);
    /// The same for a handle (absent once its target is destroyed).
    template <class T>
    static bool IsNotNull(const engine::Ref<T>& originalComponent, std::string_view refComponentName,
                          const engine::Transform* refTransform = nullptr) {
        return IsNotNull(static_cast<const engine::Component*>(originalComponent.Get()), refComponentName,
                         refTransform);
    }
    /// The text form of a transform: "Name (Transform)".
    static std::string TextOf(const engine::Transform& transform);
};

} // namespace tools
