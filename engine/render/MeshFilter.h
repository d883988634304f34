#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <memory>

namespace engine {

class Mesh;
template <class C> class TypeBuilder;

/// The shapes a MeshFilter can build from its fields.
enum class PrimitiveType { None = 0, Box, Cylinder, Sphere, Cone, Capsule, Plane, Quad };

/// Holds the mesh that the MeshRenderer on the same object draws: either a primitive built from
/// the authored `_primitive`, `_size` and `_segments`, or a mesh set in code (owned, or shared
/// with other filters through a shared pointer).
///
/// `_size` per primitive: Box x × y × z; Cylinder, Cone and Capsule diameter x, height y; Sphere
/// diameter x; Plane x × z; Quad x × y.
class MeshFilter : public Component {
public:
    static void Reflect(TypeBuilder<MeshFilter>& t);

    /// The mesh (the primitive is built on first use); null when there is none.
    const Mesh* GetMesh();
    /// The mesh as a shared pointer, to hand the same mesh to other filters.
    std::shared_ptr<Mesh> SharedMesh();
    /// Uses a mesh built in code; the authored primitive is then ignored.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    void SetMesh(Mesh mesh);
    /// A mesh this filter may change: a shared mesh is copied first so the other holders keep
    /// theirs (an empty mesh is made when there is none).
    Mesh& MutableMesh();

    PrimitiveType Primitive() const { return _primitive; }
    const glm::vec3& Size() const { return _size; }
    int Segments() const { return _segments; }
    /// Switches to a primitive and builds it now. Sizes that are not positive and finite fall back
    /// to 1 with a warning.
    void SetPrimitive(PrimitiveType primitive, const glm::vec3& size = glm::vec3(1.0f), int segments = 12);

    void OnCreate() override;
    /// A copy shares the original's mesh (a mesh built in code is not an authored field).
    void OnCopiedFrom(const Component& original) override;

    /// Builds the mesh of a primitive (null for None).
    static std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType primitive, const glm::vec3& size, int segments);

private:
    void EnsureMesh();

    PrimitiveType _primitive = PrimitiveType::None;
    glm::vec3 _size{1.0f};
    int32_t _segments = 12;

    std::shared_ptr<Mesh> _mesh;
    bool _fromCode = false;
};

} // namespace engine
