#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

/// The one vertex layout of our meshes, UI quads and particles.
struct GlVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; ///< for UI quads: x, y = the place inside the rectangle, 0–1
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

/// One copy of a mesh in an instanced draw: its placement (the unit form's scale and offset, then the
/// model matrix), the normal matrix (the inverse transpose of the whole placement's 3×3 part, as
/// three columns) and its lit material colours. The shadow pass reads only the placement.
struct GlInstance {
    glm::mat4 model{1.0f};
    glm::vec3 placeScale{1.0f};
    glm::vec3 placeOffset{0.0f};
    glm::vec3 normal[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glm::vec4 baseColor{1.0f};
    glm::vec4 emission{0.0f};
};

/// A range of indices drawn with one material slot.
struct GlSubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// A mesh on the GPU: one vertex buffer, one index buffer, sub-meshes per material slot, and a
/// bounding sphere for culling.
class GlMesh {
public:
    GlMesh();
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    /// Uploads the mesh. An empty `subMeshes` means one sub-mesh over every index. Index ranges past
    /// the end are clipped.
    void Upload(std::span<const GlVertex> vertices, std::span<const uint32_t> indices,
                std::span<const GlSubMesh> subMeshes = {});
    /// Draws one sub-mesh (nothing when out of range). Returns the number of draw calls made.
    int Draw(size_t subMesh) const;
    /// Draws `count` copies of one sub-mesh, the copies' GlInstance records read from
    /// `instanceBuffer` starting at record `first` (GL 3.3 and ES 3.0 have no base instance, so the
    /// attributes are pointed there). `placementOnly` sets up only the placement (the shadow pass).
    /// Returns the number of draw calls made.
    int DrawInstanced(size_t subMesh, unsigned instanceBuffer, size_t first, int count,
                      bool placementOnly) const;
    /// A name for sorting draws by mesh, the same from run to run.
    unsigned SortId() const { return _vao; }
    size_t SubMeshCount() const { return _subMeshes.size(); }
    /// Triangles in one sub-mesh (0 when out of range).
    int Triangles(size_t subMesh) const {
        return subMesh < _subMeshes.size() ? static_cast<int>(_subMeshes[subMesh].indexCount / 3) : 0;
    }
    /// Bounding sphere in mesh space.
    glm::vec3 BoundsCenter() const { return _boundsCenter; }
    float BoundsRadius() const { return _boundsRadius; }
    /// Half the size of the mesh-space bounding box.
    glm::vec3 BoundsHalfExtents() const { return _boundsHalfExtents; }

    /// Sets up the attribute layout of GlVertex on the bound vertex array and buffer.
    static void SetVertexLayout();

private:
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
    std::vector<GlSubMesh> _subMeshes;
    glm::vec3 _boundsCenter{0.0f};
    float _boundsRadius = 0.0f;
    glm::vec3 _boundsHalfExtents{0.0f};
};

} // namespace engine
