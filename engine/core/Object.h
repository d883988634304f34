#pragma once

#include <cstdint>
#include <string>

namespace engine {

class GameObject;

/// A generational handle to an engine object: stays cheap to copy and reads as dead once the object
/// is removed, even if its slot is reused.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0 is the null handle.

    /// True while the object this handle was taken from still exists.
    bool Alive() const;
    bool operator==(const ObjectHandle&) const = default;
};

/// Base of everything a handle can point at: game objects, components, transforms and assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's handle.
    ObjectHandle Handle() const { return _handle; }
    /// A number unique among the objects alive in this process.
    uint64_t InstanceId() const { return (uint64_t(_handle.generation) << 32) | _handle.index; }

    /// The game object this belongs to (itself for a game object, null for assets).
    virtual GameObject* OwnerObject() { return nullptr; }
    const GameObject* OwnerObject() const { return const_cast<Object*>(this)->OwnerObject(); }

    /// Resolves a handle to its object, or null when it is gone.
    static Object* Resolve(ObjectHandle handle);

private:
    ObjectHandle _handle;
};

} // namespace engine
