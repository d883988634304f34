#include "engine/physics/MeshCollider.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

CLEARWAY_REGISTER(MeshCollider);

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("_vertices", &MeshCollider::_vertices);
    t.Field("_indices", &MeshCollider::_indices);
}

void MeshCollider::SetTriangles(const std::vector<glm::vec3>& vertices,
                                const std::vector<uint32_t>& indices) {
    _vertices = vertices;
    _indices = indices;
    ShapeChanged();
}

} // namespace engine
