#pragma once

#include "engine/core/Object.h"

#include <type_traits>

namespace engine {

/// A reference to an engine object (game object, component, transform, asset) or to an interface
/// implemented by one. It tests false once its target is removed, so it is safe to keep across
/// frames where a raw pointer is not.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes a handle to `target` (which may be null).
    Ref(T* target) { Reset(target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _ptr(other.RawUnchecked()), _handle(other.Handle()) {}

    /// The target, or null when none was set or it has been removed.
    T* Get() const { return _handle.Alive() ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset(T* target = nullptr) {
        _ptr = target;
        if (!target) {
            _handle = {};
        } else if constexpr (std::is_base_of_v<Object, T>) {
            _handle = static_cast<const Object*>(target)->Handle();
        } else {
            // An interface: find the engine object behind it.
            auto* object = dynamic_cast<const Object*>(target);
            _handle = object ? object->Handle() : ObjectHandle{};
        }
    }

    ObjectHandle Handle() const { return _handle; }
    /// The stored pointer without the liveness check (for copying and remapping).
    T* RawUnchecked() const { return _ptr; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _ptr = nullptr;
    ObjectHandle _handle;
};

} // namespace engine
