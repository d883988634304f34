#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// A triangle mesh in the object's local space. Static or kinematic only: under a dynamic Rigidbody
/// it follows the body but does not take part in its motion (a warning says so).
///
/// A collider without triangles waits for them outside the physics world, so a component on the
/// same object that builds them (a road ribbon) may come before or after it; one still empty at
/// its first frame is reported.
class MeshCollider : public Collider {
public:
    /// Joins the physics world once it has triangles.
    void OnEnable() override;
    /// Reports a collider that nothing gave triangles.
    void OnFirstFrame() override;

    /// Replaces the triangles: three indices per triangle into `vertices`.
    void SetTriangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
    /// The triangles as last set.
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    /// The shape family.
    ShapeKind Kind() const override { return ShapeKind::Mesh; }

    /// Refuses indices past the vertices and a count that is not a whole number of triangles.
    bool OnValidate(std::string& problem) const override;

    /// Content fields: _vertices, _indices (three per triangle).
    static void Reflect(TypeBuilder<MeshCollider>& t);

private:
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _indices;
};

} // namespace engine
