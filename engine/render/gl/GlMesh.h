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
    size_t SubMeshCount() const { return _subMeshes.size(); }
    /// Bounding sphere in mesh space.
    glm::vec3 BoundsCenter() const { return _boundsCenter; }
    float BoundsRadius() const { return _boundsRadius; }

    /// Sets up the attribute layout of GlVertex on the bound vertex array and buffer.
    static void SetVertexLayout();

private:
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
    std::vector<GlSubMesh> _subMeshes;
    glm::vec3 _boundsCenter{0.0f};
    float _boundsRadius = 0.0f;
};

} // namespace engine
