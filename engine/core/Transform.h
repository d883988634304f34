#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace engine {

class GameObject;
class TransformChangeList;

/// Reference frame of a transform operation.
enum class Space { Self, World };

/// Placement of a game object: local position, rotation and scale relative to its parent, with the
/// world placement derived on demand and cached. Left-handed, +Y up, +Z forward; Euler angles in
/// degrees, applied Z, then X, then Y.
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    ~Transform() override;

    GameObject* OwnerObject() override { return _gameObject; }
    /// The game object this transform places.
    GameObject& GetGameObject() const { return *_gameObject; }

    /// Local placement (relative to the parent).
    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    /// Local rotation as Euler angles, each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// Sets position, rotation and scale at once.
    void SetLocal(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    /// World placement.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler angles, each in [0, 360).
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    /// World scale, ignoring any shear from rotated, non-uniformly scaled parents.
    glm::vec3 LossyScale() const;

    /// World axes: rotation × (1,0,0), (0,1,0), (0,0,1).
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    /// Point and direction conversions between this transform's local space and the world.
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }
    /// Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& local) const;

    /// Moves by `delta` in the given space.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    /// Rotates by Euler angles in the given space.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns so that forward points at `target`, with `worldUp` as the up hint.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Hierarchy.
    Transform* Parent() const { return _parent; }
    /// Reparents; with `worldPositionStays` the world placement is kept, otherwise the local one.
    /// A null parent makes the object a root of its scene. Refuses cycles (logs and does nothing).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform* GetChild(size_t index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// Finds a descendant by a '/'-separated path of names.
    Transform* Find(std::string_view path) const;

    /// Set whenever this transform or an ancestor changes; users clear it themselves.
    bool HasChanged() const { return _hasChanged; }
    void ClearChanged() { _hasChanged = false; }
    /// Grows whenever any transform in the process changes: a cheap "did anything move since I last
    /// looked" test for systems that mirror placements (physics syncs before a query only then).
    static uint64_t ChangeCount() { return s_changeCount; }

    /// Builds a rotation from Euler angles (Z, then X, then Y).
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    /// Euler angles of a rotation, each in [0, 360).
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class TransformChangeList;
    friend struct ObjectBuilder;
    void Invalidate();
    /// Tells the change list watching this transform, if any, that it needs a look.
    void NoteChange() {
        if (_changeList && !_listed) {
            NoteChangeSlow();
        }
    }
    void NoteChangeSlow();
    void Refresh() const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1, 0, 0, 0};
    mutable bool _dirty = true;
    bool _hasChanged = true;
    bool _listed = false; // on its change list now
    TransformChangeList* _changeList = nullptr;
    int _watchTag = -1;
    int _watchIndex = -1;
    static inline uint64_t s_changeCount = 0;
};

} // namespace engine
