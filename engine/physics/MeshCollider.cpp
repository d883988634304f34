/*
 * Holds a triangle mesh as vertices plus index triples and keeps it out of the physics world while
 * it is empty. Triangles come from content, checked by OnValidate, or from SetTriangles, whose
 * ShapeChanged call can then register an active, enabled collider. A mesh left empty is reported
 * by a scene check, and by OnFirstFrame if it is active.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"

#include <fmt/core.h>

namespace engine {

CLEARWAY_REGISTER(MeshCollider);

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("_vertices", &MeshCollider::_vertices);
    t.Field("_indices", &MeshCollider::_indices);
}

// Empty arrays pass, since triangles may arrive later. With 4 vertices, index 3 is the last one
// accepted, and 7 indices are refused as two triangles and one left over.
bool MeshCollider::OnValidate(std::string& problem) const {
    if (_indices.size() % 3 != 0) {
        problem = fmt::format("/_indices: {} indices is not a whole number of triangles", _indices.size());
        return false;
    }
    for (size_t i = 0; i < _indices.size(); ++i) {
        if (_indices[i] >= _vertices.size()) {
            problem = fmt::format("/_indices/{}: index {} is past the {} vertices", i, _indices[i],
                                  _vertices.size());
            return false;
        }
    }
    return true;
}

// While the collider is skipped here `_physics` stays null, which sends a later ShapeChanged down
// its AddCollider path.
void MeshCollider::OnEnable() {
    if (!_indices.empty()) {
        Collider::OnEnable();
    }
}

void MeshCollider::OnFirstFrame() {
    if (_indices.empty() && IsActiveAndEnabled()) {
        Log::Error("MeshCollider on '" + Name() +
                   "' has no triangles: give it _vertices and _indices, or a component that builds them "
                   "(RoadRibbon)");
    }
}

void MeshCollider::SetTriangles(const std::vector<glm::vec3>& vertices,
                                const std::vector<uint32_t>& indices) {
    _vertices = vertices;
    _indices = indices;
    // Must follow both assignments, so the rebuild sees vertices and indices that belong together.
    ShapeChanged();
}

} // namespace engine

namespace engine {
namespace {
// A mesh collider that still has no triangles once its scene is built has nothing to collide with.
void CheckMeshCollidersHaveTriangles(SceneCheckContext& ctx) {
    ctx.ForEach<MeshCollider>([&](MeshCollider& c) {
        if (c.Indices().empty()) {
            ctx.Report(
                ctx.Source().At(c, "_indices",
                                "'" + c.Name() +
                                    "': MeshCollider has no triangles: give it _vertices and _indices, or a "
                                    "component that builds them (RoadRibbon)"));
        }
    });
}
} // namespace
CLEARWAY_SCENE_CHECK("mesh colliders have triangles", CheckMeshCollidersHaveTriangles);
} // namespace engine
