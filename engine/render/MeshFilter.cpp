/*
 * Builds a mesh from the authored primitive fields on first use, or holds one handed over by code.
 * The flag `_fromCode` decides between the two: while it is set, the fields no longer produce a
 * mesh, even when the held pointer is null. GetMesh, SharedMesh and MutableMesh go through
 * EnsureMesh first, whereas SetPrimitive clears the flag and builds at once. Filters may share one
 * mesh by pointer, and MutableMesh separates them before a write.
 */
#include "engine/render/MeshFilter.h"

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <fmt/core.h>

namespace engine {

namespace {
struct EnumRegistration {
    EnumRegistration() {
        RegisterEnum<PrimitiveType>("PrimitiveType", {{"None", 0},
                                                      {"Box", 1},
                                                      {"Cylinder", 2},
                                                      {"Sphere", 3},
                                                      {"Cone", 4},
                                                      {"Capsule", 5},
                                                      {"Plane", 6},
                                                      {"Quad", 7}});
    }
};
// Exists for its constructor's side effect: the enum names are registered during static
// initialisation, and the object is not read afterwards.
const EnumRegistration s_enums;
} // namespace

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("_primitive", &MeshFilter::_primitive);
    t.Field("_size", &MeshFilter::_size).Range(1e-4, 1e5);
    t.Field("_segments", &MeshFilter::_segments).Range(3, 256);
}

std::shared_ptr<Mesh> MeshFilter::BuildPrimitive(PrimitiveType primitive, const glm::vec3& size,
                                                 int segments) {
    switch (primitive) {
    case PrimitiveType::None:
        return nullptr;
    case PrimitiveType::Box:
        return std::make_shared<Mesh>(Mesh::Box(size));
    case PrimitiveType::Cylinder:
        return std::make_shared<Mesh>(Mesh::Cylinder(size.x * 0.5f, size.y, segments));
    case PrimitiveType::Sphere:
        // Rings are half the segments but at least 2: 12 segments give 6 rings, while 3 would give
        // 1 and are raised to 2. The capsule uses the same rule.
        return std::make_shared<Mesh>(Mesh::Sphere(size.x * 0.5f, segments, std::max(segments / 2, 2)));
    case PrimitiveType::Cone:
        return std::make_shared<Mesh>(Mesh::Cone(size.x * 0.5f, size.y, segments));
    case PrimitiveType::Capsule:
        return std::make_shared<Mesh>(
            Mesh::Capsule(size.x * 0.5f, size.y, segments, std::max(segments / 2, 2)));
    case PrimitiveType::Plane:
        return std::make_shared<Mesh>(Mesh::Plane({size.x, size.z}));
    case PrimitiveType::Quad:
        return std::make_shared<Mesh>(Mesh::Quad({size.x, size.y}));
    }
    return nullptr;
}

void MeshFilter::EnsureMesh() {
    if (!_mesh && !_fromCode && _primitive != PrimitiveType::None) {
        _mesh = BuildPrimitive(_primitive, _size, _segments);
    }
}

const Mesh* MeshFilter::GetMesh() {
    EnsureMesh();
    return _mesh.get();
}

std::shared_ptr<Mesh> MeshFilter::SharedMesh() {
    EnsureMesh();
    return _mesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _fromCode = true;
}

void MeshFilter::SetMesh(Mesh mesh) {
    SetMesh(std::make_shared<Mesh>(std::move(mesh)));
}

Mesh& MeshFilter::MutableMesh() {
    EnsureMesh();
    if (!_mesh) {
        _mesh = std::make_shared<Mesh>();
    } else if (_mesh.use_count() > 1) {
        _mesh = std::make_shared<Mesh>(*_mesh);
    }
    // From here on the mesh may differ from the fields, so it counts as built in code.
    _fromCode = true;
    return *_mesh;
}

void MeshFilter::SetPrimitive(PrimitiveType primitive, const glm::vec3& size, int segments) {
    glm::vec3 safe = size;
    for (int i = 0; i < 3; ++i) {
        // Each bad axis is replaced on its own, so (2, 0, 5) becomes (2, 1, 5). The finite test is
        // needed because NaN would pass the comparison with zero.
        if (!std::isfinite(safe[i]) || safe[i] <= 0.0f) {
            Log::Warning(
                fmt::format("MeshFilter on '{}': size {} {} {} must be positive; using 1 for that axis",
                            Name(), size.x, size.y, size.z));
            safe[i] = 1.0f;
        }
    }
    _primitive = primitive;
    _size = safe;
    _segments = std::clamp(segments, 3, 256);
    _fromCode = false;
    // Replaces any mesh set from code; for None the filter ends up with no mesh.
    _mesh = BuildPrimitive(_primitive, _size, _segments);
}

void MeshFilter::OnCreate() {
    EnsureMesh();
}

void MeshFilter::OnCopiedFrom(const Component& original) {
    const auto& source = static_cast<const MeshFilter&>(original);
    _mesh = source._mesh;
    // The flag must travel with the pointer: without it, a copy of a filter whose code-set mesh is
    // null would build the authored primitive.
    _fromCode = source._fromCode;
}

CLEARWAY_REGISTER(MeshFilter);

} // namespace engine
