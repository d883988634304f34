#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

/// Triangle geometry built at run time or by the primitive generators: vertex attributes and one
/// index list per submesh (drawn with the renderer's material of the same slot).
///
/// Winding: for a triangle (a, b, c), cross(b − a, c − a) points out of its front face. The
/// generators follow it, so the renderer culls back faces with that rule.
class Mesh {
public:
    /// An axis-aligned box around the vertices.
    struct Bounds {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        glm::vec3 Center() const { return (min + max) * 0.5f; }
        glm::vec3 Size() const { return max - min; }
        glm::vec3 Extents() const { return (max - min) * 0.5f; }
    };

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<glm::vec4>& Colors() const { return _colors; }
    /// Writable attributes, for code that rebuilds a mesh every frame into the same storage. Call
    /// MarkChanged (and RecalculateBounds when vertices moved) afterwards.
    std::vector<glm::vec3>& MutableVertices() { return _vertices; }
    std::vector<glm::vec3>& MutableNormals() { return _normals; }
    std::vector<glm::vec2>& MutableUvs() { return _uvs; }
    std::vector<glm::vec4>& MutableColors() { return _colors; }
    std::vector<uint32_t>& MutableIndices(int submesh);

    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUvs(std::vector<glm::vec2> uvs);
    void SetColors(std::vector<glm::vec4> colors);
    /// Sets the triangle list of a submesh (the submesh count grows to hold it).
    void SetIndices(int submesh, std::vector<uint32_t> indices);

    int SubmeshCount() const { return static_cast<int>(_submeshes.size()); }
    void SetSubmeshCount(int count);
    /// The triangle list of a submesh (empty for an unknown one).
    const std::vector<uint32_t>& Indices(int submesh) const;
    /// Triangles in every submesh.
    size_t TriangleCount() const;

    /// Empties every attribute and index list, keeping their storage.
    void Clear();
    /// Checks that attribute lists match the vertex count and that every index names a vertex.
    bool Validate(std::string& error) const;

    /// Smooth normals: each vertex gets the area-weighted average of the faces that use it.
    /// Vertices no triangle uses (or only degenerate ones) get +Y.
    void RecalculateNormals();
    /// Recomputes the bounds from the vertices (a zero box at the origin when there are none).
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }

    /// Grows whenever the mesh is changed through its setters, so the renderer knows when to upload.
    uint32_t Revision() const { return _revision; }
    void MarkChanged() { ++_revision; }

    // ---- generators: centred on the origin, flat-shaded where it gives the low-poly look ----

    /// A box of the given size: 24 vertices (4 per face, face normals), 12 triangles.
    static Mesh Box(const glm::vec3& size);
    /// A quad in the XY plane facing −Z (towards a camera that looks along +Z): 4 vertices.
    static Mesh Quad(const glm::vec2& size);
    /// A plane in the XZ plane facing +Y, split into `subdivisions` × `subdivisions` cells.
    static Mesh Plane(const glm::vec2& size, int subdivisions = 1);
    /// A Y-up cylinder of `segments` flat sides with capped ends.
    static Mesh Cylinder(float radius, float height, int segments = 12);
    /// A Y-up cone (apex at +height/2) of `segments` flat sides with a capped base.
    static Mesh Cone(float radius, float height, int segments = 12);
    /// A faceted sphere of `segments` around and `rings` from pole to pole.
    static Mesh Sphere(float radius, int segments = 12, int rings = 8);
    /// A Y-up capsule whose total height includes both caps (at least the diameter).
    static Mesh Capsule(float radius, float height, int segments = 12, int rings = 8);

    /// Extrudes a flat road strip along frames: at each centre, the strip runs `width` across
    /// the frame's local X, facing its local Y. Submesh 0 is the top surface (2 vertices per frame,
    /// u across 0..1, v along the strip in widths). With `thickness` > 0, submesh 1 adds the two
    /// sides and the underside (6 more vertices per frame); the ends stay open. Fewer than two
    /// frames, or a width, thickness or point that is not finite, give an empty mesh and a warning.
    /// Extra entries of the longer list are ignored.
    static Mesh Ribbon(const std::vector<glm::vec3>& centres, const std::vector<glm::quat>& rotations,
                       float width, float thickness = 0.0f);

private:
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec4> _colors;
    std::vector<std::vector<uint32_t>> _submeshes;
    Bounds _bounds;
    uint32_t _revision = 0;
};

} // namespace engine
