// Building Bullet shapes from colliders, and where a collider sits on its body.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// ---- shapes ----

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(ColliderEntry& e, std::string& error) {
    // Every path that returns null fills `error` first, so a caller can log it as it stands. The
    // scale and centre used are left in the entry, where OwnPose and ChildPose read the centre.
    Collider& c = *e.collider;
    glm::vec3 scale = c.GetTransform().LossyScale();
    e.scale = scale;
    e.center = glm::vec3(0.0f);
    // Checked ahead of the switch because every shape multiplies by the scale.
    if (!Finite(scale)) {
        error = "its world scale is not finite";
        return nullptr;
    }
    switch (c.Kind()) {
    case Collider::ShapeKind::Box: {
        auto& box = static_cast<BoxCollider&>(c);
        glm::vec3 size = box.Size();
        // Half extents, as btBoxShape expects: size (2, 1, 4) at scale (-1, 1, 0.5) gives (1, 0.5,
        // 1).
        glm::vec3 half = glm::abs(size * scale) * 0.5f;
        // A negative scale mirrors the box; a negative size is a mistake.
        if (!Finite(size) || !Finite(box.Center()) || !(size.x > 0 && size.y > 0 && size.z > 0) ||
            !(half.x > 0 && half.y > 0 && half.z > 0)) {
            error = fmt::format("size ({}, {}, {}) at scale ({}, {}, {}) must be finite and positive",
                                box.Size().x, box.Size().y, box.Size().z, scale.x, scale.y, scale.z);
            return nullptr;
        }
        if (!WithinWorld(half) || !WithinWorld(box.Center())) {
            error = fmt::format(
                "size ({}, {}, {}) at scale ({}, {}, {}) is larger than the physics world holds ({})",
                box.Size().x, box.Size().y, box.Size().z, scale.x, scale.y, scale.z, MAX_EXTENT);
            return nullptr;
        }
        // Kept in local space and unscaled: TransformPoint applies the object's scale when the
        // pose is worked out.
        e.center = box.Center();
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // The collision margin must stay small beside a thin box. With a margin of 0.04, a
        // smallest half extent of 0.1 is under the 0.16 limit and the margin becomes 0.025.
        float smallest = std::min({half.x, half.y, half.z});
        if (smallest < 4.0f * shape->getMargin()) {
            shape->setMargin(smallest * 0.25f);
        }
        return shape;
    }
    case Collider::ShapeKind::Sphere: {
        auto& sphere = static_cast<SphereCollider&>(c);
        // One factor for all axes keeps the sphere round: radius 0.5 at scale (1, 3, 2) gives 1.5.
        float r = sphere.Radius() * MaxAbs(scale);
        // The negated comparisons also refuse NaN, which a plain `<= 0` would let through.
        if (!std::isfinite(r) || !Finite(sphere.Center()) || !(sphere.Radius() > 0) || !(r > 0)) {
            error = fmt::format("radius {} at scale ({}, {}, {}) must be finite and positive",
                                sphere.Radius(), scale.x, scale.y, scale.z);
            return nullptr;
        }
        if (!WithinWorld(r) || !WithinWorld(sphere.Center())) {
            error = fmt::format("radius {} at scale ({}, {}, {}) is larger than the physics world holds ({})",
                                sphere.Radius(), scale.x, scale.y, scale.z, MAX_EXTENT);
            return nullptr;
        }
        e.center = sphere.Center();
        return std::make_unique<btSphereShape>(r);
    }
    case Collider::ShapeKind::Capsule: {
        auto& capsule = static_cast<CapsuleCollider&>(c);
        int axis = capsule.Direction();
        // Must come before `s[axis]` below, which would read out of bounds for any other value.
        if (axis < 0 || axis > 2) {
            error = fmt::format("direction {} must be 0 (X), 1 (Y) or 2 (Z)", axis);
            return nullptr;
        }
        glm::vec3 s = glm::abs(scale);
        // The radius takes the larger of the two scales across the axis, the height the scale
        // along it. Along Y at scale (2, 3, 1), radius 0.5 and height 2 become r = 1 and h = 6.
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = capsule.Radius() * across;
        float h = capsule.Height() * s[axis];
        if (!std::isfinite(r) || !std::isfinite(h) || !Finite(capsule.Center()) || !(capsule.Radius() > 0) ||
            !(r > 0) || !(capsule.Height() >= 0)) {
            error = fmt::format("radius {} and height {} must be finite, the radius positive",
                                capsule.Radius(), capsule.Height());
            return nullptr;
        }
        if (!WithinWorld(r) || !WithinWorld(h) || !WithinWorld(capsule.Center())) {
            error =
                fmt::format("radius {} and height {} at scale ({}, {}, {}) are larger than the physics world "
                            "holds ({})",
                            capsule.Radius(), capsule.Height(), scale.x, scale.y, scale.z, MAX_EXTENT);
            return nullptr;
        }
        e.center = capsule.Center();
        // Height() spans the whole capsule, caps included, while Bullet wants only the part
        // between the cap centres: h = 6 with r = 1 leaves 4. A height below two radii gives 0,
        // which is a sphere.
        float cylinder = std::max(0.0f, h - 2.0f * r);
        if (axis == 0) {
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        }
        if (axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        }
        // Bullet's plain capsule stands along Y, the one axis left here.
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case Collider::ShapeKind::Mesh: {
        auto& mesh = static_cast<MeshCollider&>(c);
        const auto& vertices = mesh.Vertices();
        const auto& indices = mesh.Indices();
        if (vertices.empty() || indices.empty()) {
            error = "it has no triangles (call SetTriangles)";
            return nullptr;
        }
        if (indices.size() % 3 != 0) {
            error = fmt::format("{} indices is not a whole number of triangles", indices.size());
            return nullptr;
        }
        e.meshVertices.clear();
        e.meshVertices.reserve(vertices.size() * 3);
        for (const glm::vec3& v : vertices) {
            // The scale is baked into the vertices, so a change of scale needs a new shape.
            glm::vec3 p = v * scale;
            if (!WithinWorld(p)) {
                error = fmt::format("a vertex is not finite or is beyond the physics world's {} units",
                                    MAX_EXTENT);
                return nullptr;
            }
            e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
        }
        e.meshIndices.clear();
        e.meshIndices.reserve(indices.size());
        for (uint32_t index : indices) {
            // Bullet does not check indices itself; one past the end would make it read outside
            // the vertex array.
            if (index >= vertices.size()) {
                error = fmt::format("index {} is past the {} vertices", index, vertices.size());
                return nullptr;
            }
            e.meshIndices.push_back(int(index));
        }
        // Bullet keeps pointers to both arrays, and the shape a pointer to this object, instead of
        // copying them; that is why they live in the entry and not in locals.
        e.meshData = std::make_unique<btTriangleIndexVertexArray>(
            int(e.meshIndices.size() / 3), e.meshIndices.data(), int(3 * sizeof(int)), int(vertices.size()),
            e.meshVertices.data(), int(3 * sizeof(btScalar)));
        // `true` asks for quantized bounds in the triangle tree, which take less memory.
        return std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true);
    }
    }
    error = "unknown shape";
    return nullptr;
}

// World placement of an own object (the collider's centre, the object's rotation).
bool PhysicsWorld::Impl::OwnPose(const ColliderEntry& e, btTransform& out) const {
    const Transform& t = e.collider->GetTransform();
    glm::vec3 p = t.TransformPoint(e.center);
    glm::quat q = t.Rotation();
    // On false `out` is left untouched, so the caller must not use it.
    if (!WithinWorld(p) || !Finite(q)) {
        return false;
    }
    out = btTransform(ToBt(q), ToBt(p));
    return true;
}

// A compound child's placement in its body's frame.
btTransform PhysicsWorld::Impl::ChildPose(const BodyEntry& b, const ColliderEntry& e) const {
    const Transform& bt = b.rigidbody->GetTransform();
    const Transform& ct = e.collider->GetTransform();
    // Only rotation and position are undone, not the body's scale, because the shape already has
    // its world size. With the body at (10, 0, 0) turned 90 degrees about Y, a centre at (10, 0,
    // 2) lands at (-2, 0, 0) in its frame.
    glm::quat inv = glm::inverse(bt.Rotation());
    glm::vec3 p = inv * (ct.TransformPoint(e.center) - bt.Position());
    glm::quat q = glm::normalize(inv * ct.Rotation());
    return btTransform(ToBt(q), ToBt(p));
}

// A collider on the body's own object with no centre offset sits on its origin, however the
// object moves: the common case, answered without working out the child's pose.
bool PhysicsWorld::Impl::OnBodyOrigin(const BodyEntry& b, const ColliderEntry& e) const {
    if (e.transform == b.transform && e.center == glm::vec3(0.0f)) {
        return true;
    }
    // An offset centre or a child object can still coincide with the body's origin, within the
    // tolerance of IsIdentity.
    return IsIdentity(ChildPose(b, e));
}

// A quaternion and its negative are the same rotation, hence the absolute value of w. The
// tolerance on w lets through turns of up to about 0.16 degrees, since w is the cosine of half the
// angle.
bool PhysicsWorld::Impl::IsIdentity(const btTransform& t) {
    const btScalar eps = 1e-6f;
    btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < eps * eps && std::fabs(std::fabs(q.w()) - 1) < eps;
}

void PhysicsWorld::Impl::RebuildChildShape(int slot) {
    ColliderEntry& e = _colliders[slot];
    std::string error;
    auto shape = BuildShape(e, error);
    if (shape) {
        // Only the entry's shape changes here; a Bullet compound holds plain pointers to its
        // children and does not notice the swap.
        e.shape = std::move(shape);
    } else {
        Log::Error(fmt::format("{} on '{}' keeps its previous shape: {}", KindName(e.collider->Kind()),
                               e.collider->Name(), error));
    }
}

} // namespace engine
