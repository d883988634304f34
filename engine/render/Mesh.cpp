/*
 * Stores, checks and builds triangle geometry: parallel vertex arrays plus one index list per
 * submesh. Setters replace one array at a time and call MarkChanged, so the arrays may disagree
 * between calls; Validate is what compares them. Box and Quad build their faces with AddQuad, the
 * round shapes hand a profile to Lathe, and Plane and Ribbon fill the arrays directly. A finished
 * shape has its bounds computed from its vertices, and its triangles are wound so that the cross
 * product of their edges points outwards.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

const std::vector<uint32_t> EMPTY_INDICES;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Size values a generator can work with: a positive, finite number (1 for nonsense).
float SafeSize(float v) {
    // The finite test comes first because std::abs and std::max would pass infinity on. -2 becomes
    // 2, and 0 becomes 0.0001, so faces keep some area.
    if (!std::isfinite(v)) {
        return 1.0f;
    }
    return std::max(std::abs(v), 1e-4f);
}

/// Appends a flat quad (a, b, c, d going round its edge), flipping the winding when needed so the
/// front face looks along `outward`.
void AddQuad(Mesh& mesh, int submesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
             const glm::vec3& outward, glm::vec2 uva = {0, 0}, glm::vec2 uvb = {1, 0}, glm::vec2 uvc = {1, 1},
             glm::vec2 uvd = {0, 1}) {
    // For corners going round the edge, this cross product is the face normal. Exchanging b and d
    // reverses the direction and keeps a and c as the diagonal that the indices split along; the
    // uvs move with them, so each corner keeps its texture point.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) {
        std::swap(b, d);
        std::swap(uvb, uvd);
    }
    auto& v = mesh.MutableVertices();
    auto& n = mesh.MutableNormals();
    auto& uv = mesh.MutableUvs();
    auto& idx = mesh.MutableIndices(submesh);
    uint32_t base = static_cast<uint32_t>(v.size());
    glm::vec3 normal = glm::normalize(outward);
    v.insert(v.end(), {a, b, c, d});
    n.insert(n.end(), 4, normal);
    uv.insert(uv.end(), {uva, uvb, uvc, uvd});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Appends three vertices of its own for a flat look, always into submesh 0. When the corners lie
// on a line there is no direction to normalise, so +Y stands in.
void AddTriangle(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec2& uva,
                 const glm::vec2& uvb, const glm::vec2& uvc) {
    auto& v = mesh.MutableVertices();
    uint32_t base = static_cast<uint32_t>(v.size());
    glm::vec3 normal = glm::cross(b - a, c - a);
    float len = glm::length(normal);
    normal = len > 1e-12f ? normal / len : glm::vec3(0, 1, 0);
    v.insert(v.end(), {a, b, c});
    mesh.MutableNormals().insert(mesh.MutableNormals().end(), 3, normal);
    mesh.MutableUvs().insert(mesh.MutableUvs().end(), {uva, uvb, uvc});
    auto& idx = mesh.MutableIndices(0);
    idx.insert(idx.end(), {base, base + 1, base + 2});
}

/// A flat-shaded solid of revolution about Y from a profile of (y, radius) points, bottom to top.
/// Each band between two profile points becomes `segments` flat quads (triangles where a radius
/// is zero), wound outwards.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments) {
    segments = std::clamp(segments, 3, 256);
    Mesh mesh;
    mesh.SetSubmeshCount(1);
    // The profile's x is the height and its y the radius, so (2, 3) at angle 0 gives (3, 2, 0).
    auto ring = [](const glm::vec2& p, float angle) {
        return glm::vec3(p.y * std::cos(angle), p.x, p.y * std::sin(angle));
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 p0 = profile[k];
        const glm::vec2 p1 = profile[k + 1];
        if (p0 == p1) {
            continue;
        }
        // v counts profile points, not distance: the four points of a cylinder put its wall
        // between 1/3 and 2/3.
        float v0 = static_cast<float>(k) / static_cast<float>(profile.size() - 1);
        float v1 = static_cast<float>(k + 1) / static_cast<float>(profile.size() - 1);
        for (int j = 0; j < segments; ++j) {
            float t0 = glm::two_pi<float>() * j / segments;
            float t1 = glm::two_pi<float>() * (j + 1) / segments;
            float u0 = static_cast<float>(j) / segments;
            float u1 = static_cast<float>(j + 1) / segments;
            glm::vec3 a = ring(p0, t0), b = ring(p0, t1), c = ring(p1, t1), d = ring(p1, t0);
            // With p0 on the axis, a and b coincide, so only a, d, c has area; with p1 on the
            // axis, c and d coincide and a, c, b is the one left.
            if (p0.y <= 0.0f) {
                AddTriangle(mesh, a, d, c, {u0, v0}, {u0, v1}, {u1, v1});
            } else if (p1.y <= 0.0f) {
                AddTriangle(mesh, a, c, b, {u0, v0}, {u1, v1}, {u1, v0});
            } else {
                AddTriangle(mesh, a, d, c, {u0, v0}, {u0, v1}, {u1, v1});
                AddTriangle(mesh, a, c, b, {u0, v0}, {u1, v1}, {u1, v0});
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace

// Negative numbers mean submesh 0, and a number past the end adds empty submeshes up to it. That
// growth can move the lists, so a reference from an earlier call must not be kept across it.
std::vector<uint32_t>& Mesh::MutableIndices(int submesh) {
    submesh = std::max(submesh, 0);
    if (submesh >= SubmeshCount()) {
        _submeshes.resize(submesh + 1);
    }
    return _submeshes[submesh];
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    _vertices = std::move(vertices);
    MarkChanged();
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    _normals = std::move(normals);
    MarkChanged();
}
void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    _uvs = std::move(uvs);
    MarkChanged();
}
void Mesh::SetColors(std::vector<glm::vec4> colors) {
    _colors = std::move(colors);
    MarkChanged();
}
void Mesh::SetIndices(int submesh, std::vector<uint32_t> indices) {
    MutableIndices(submesh) = std::move(indices);
    MarkChanged();
}
void Mesh::SetSubmeshCount(int count) {
    _submeshes.resize(std::max(count, 0));
    MarkChanged();
}

const std::vector<uint32_t>& Mesh::Indices(int submesh) const {
    if (submesh < 0 || submesh >= SubmeshCount()) {
        return EMPTY_INDICES;
    }
    return _submeshes[submesh];
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (auto& s : _submeshes) {
        // Rounded down per submesh: lists of 7 and 5 indices give 2 + 1 = 3 triangles.
        n += s.size() / 3;
    }
    return n;
}

// Empties the lists but keeps the submesh count and the allocated storage, so refilling can reuse
// both.
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uvs.clear();
    _colors.clear();
    for (auto& s : _submeshes) {
        s.clear();
    }
    _bounds = {};
    MarkChanged();
}

bool Mesh::Validate(std::string& error) const {
    const size_t n = _vertices.size();
    // Normals, uvs and colours are optional: a count of 0 passes, and any other must equal the
    // vertex count.
    auto check = [&](size_t count, const char* what) {
        if (count != 0 && count != n) {
            error = fmt::format("mesh has {} {} for {} vertices", count, what, n);
            return false;
        }
        return true;
    };
    if (!check(_normals.size(), "normals") || !check(_uvs.size(), "uvs") ||
        !check(_colors.size(), "colours")) {
        return false;
    }
    for (int s = 0; s < SubmeshCount(); ++s) {
        if (_submeshes[s].size() % 3 != 0) {
            error = fmt::format("submesh {} has {} indices, not a whole number of triangles", s,
                                _submeshes[s].size());
            return false;
        }
        for (uint32_t i : _submeshes[s]) {
            if (i >= n) {
                error = fmt::format("submesh {} names vertex {} of {}", s, i, n);
                return false;
            }
        }
    }
    for (auto& v : _vertices) {
        if (!Finite(v)) {
            error = "mesh has a vertex that is not finite";
            return false;
        }
    }
    return true;
}

void Mesh::RecalculateNormals() {
    // Summed in place: a mesh rebuilt every frame keeps its normals' storage.
    std::vector<glm::vec3>& sums = _normals;
    sums.assign(_vertices.size(), glm::vec3(0.0f));
    for (auto& indices : _submeshes) {
        // The bound t + 2 skips an incomplete last triangle, and the range test below skips bad
        // indices, so this can run on a mesh that Validate would reject.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) {
                continue;
            }
            // The cross product's length is twice the area: larger faces weigh more.
            glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            // A NaN or infinite corner would otherwise spoil the sums of the other two corners,
            // which neighbouring faces share.
            if (!Finite(face)) {
                continue;
            }
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    // A vertex with no usable face, or with faces that cancel out, has a sum near zero and gets +Y
    // in place of a division by zero.
    for (auto& s : sums) {
        float len = glm::length(s);
        s = (len > 1e-20f && std::isfinite(len)) ? s / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

// The first finite vertex sets both corners, so the default box never mixes into the result;
// without one the bounds stay at that default.
void Mesh::RecalculateBounds() {
    bool any = false;
    Bounds b;
    for (auto& v : _vertices) {
        if (!Finite(v)) {
            continue;
        }
        if (!any) {
            b.min = b.max = v;
            any = true;
        } else {
            b.min = glm::min(b.min, v);
            b.max = glm::max(b.max, v);
        }
    }
    _bounds = b;
}

Mesh Mesh::Box(const glm::vec3& size) {
    glm::vec3 h(SafeSize(size.x) * 0.5f, SafeSize(size.y) * 0.5f, SafeSize(size.z) * 0.5f);
    Mesh mesh;
    mesh.SetSubmeshCount(1);
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The next two axes in cyclic order span each face, so AddQuad flips only the three negative
    // sides. For size (2, 4, 6) the +X face is centred on (1, 0, 0) and reaches 2 either way in Y
    // and 3 in Z.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n = axes[axis] * sign;
            glm::vec3 u = axes[(axis + 1) % 3];
            glm::vec3 v = axes[(axis + 2) % 3];
            glm::vec3 c = n * h;
            glm::vec3 du = u * h, dv = v * h;
            AddQuad(mesh, 0, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Quad(const glm::vec2& size) {
    float hx = SafeSize(size.x) * 0.5f, hy = SafeSize(size.y) * 0.5f;
    Mesh mesh;
    mesh.SetSubmeshCount(1);
    AddQuad(mesh, 0, {-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {0, 0, -1});
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Plane(const glm::vec2& size, int subdivisions) {
    subdivisions = std::clamp(subdivisions, 1, 256);
    float sx = SafeSize(size.x), sz = SafeSize(size.y);
    Mesh mesh;
    mesh.SetSubmeshCount(1);
    const int n = subdivisions + 1;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
            mesh._vertices.emplace_back((u - 0.5f) * sx, 0.0f, (v - 0.5f) * sz);
            mesh._normals.emplace_back(0, 1, 0);
            mesh._uvs.emplace_back(u, v);
        }
    }
    // Cells share vertices here. Rows are n long, so with 2 subdivisions the cell at x = 0, z = 1
    // has a = 3, b = 4, d = 6 and c = 7. At 256 subdivisions there are 66049 vertices, more than
    // 16-bit indices could name.
    auto& idx = mesh._submeshes[0];
    for (int z = 0; z < subdivisions; ++z) {
        for (int x = 0; x < subdivisions; ++x) {
            uint32_t a = z * n + x, b = a + 1, d = a + n, c = d + 1;
            // a → d runs along +Z and a → b along +X: (a, d, c) and (a, c, b) face +Y.
            idx.insert(idx.end(), {a, d, c, a, c, b});
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

// The first and last points lie on the axis, which gives Lathe the flat caps: with 8 segments, 8
// triangles below, 16 for the wall and 8 above.
Mesh Mesh::Cylinder(float radius, float height, int segments) {
    float r = SafeSize(radius), h = SafeSize(height) * 0.5f;
    return Lathe({{-h, 0.0f}, {-h, r}, {h, r}, {h, 0.0f}}, segments);
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    float r = SafeSize(radius), h = SafeSize(height) * 0.5f;
    return Lathe({{-h, 0.0f}, {-h, r}, {h, 0.0f}}, segments);
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    float r = SafeSize(radius);
    rings = std::clamp(rings, 2, 256);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float phi = -glm::half_pi<float>() + glm::pi<float>() * i / rings;
        // The poles are set to exactly 0 because the computed cosine there need not be, and Lathe
        // makes single triangles only for a radius at or below 0.
        float ringRadius = (i == 0 || i == rings) ? 0.0f : r * std::cos(phi);
        profile.emplace_back(r * std::sin(phi), ringRadius);
    }
    return Lathe(profile, segments);
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings) {
    float r = SafeSize(radius);
    // The height includes both caps: radius 0.5 and height 2 leave half = 0.5, so the straight
    // wall runs from -0.5 to 0.5. A height of at most twice the radius gives a sphere of that
    // radius.
    float half = std::max(SafeSize(height) * 0.5f - r, 0.0f);
    int capRings = std::clamp(rings / 2, 1, 128);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= capRings; ++i) {
        float phi = -glm::half_pi<float>() + glm::half_pi<float>() * i / capRings;
        profile.emplace_back(-half + r * std::sin(phi), i == 0 ? 0.0f : r * std::cos(phi));
    }
    for (int i = 0; i <= capRings; ++i) {
        float phi = glm::half_pi<float>() * i / capRings;
        profile.emplace_back(half + r * std::sin(phi), i == capRings ? 0.0f : r * std::cos(phi));
    }
    return Lathe(profile, segments);
}

Mesh Mesh::Ribbon(const std::vector<glm::vec3>& centres, const std::vector<glm::quat>& rotations, float width,
                  float thickness) {
    Mesh mesh;
    // Extra entries in the longer list are ignored. The checks below return before a vertex is
    // added, so bad input yields a mesh without geometry.
    const size_t n = std::min(centres.size(), rotations.size());
    if (n < 2) {
        Log::Warning(fmt::format("Mesh::Ribbon: {} frames given, at least 2 are needed", n));
        return mesh;
    }
    if (!std::isfinite(width) || width <= 0.0f || !std::isfinite(thickness) || thickness < 0.0f) {
        Log::Warning(fmt::format("Mesh::Ribbon: width {} and thickness {} must be finite, the width positive",
                                 width, thickness));
        return mesh;
    }
    for (size_t i = 0; i < n; ++i) {
        const glm::quat& q = rotations[i];
        if (!Finite(centres[i]) || !std::isfinite(q.w) || !Finite(glm::vec3(q.x, q.y, q.z)) ||
            glm::length(q) < 1e-6f) {
            Log::Warning(fmt::format("Mesh::Ribbon: frame {} is not a finite point and rotation", i));
            return mesh;
        }
    }
    const bool solid = thickness > 0.0f;
    mesh.SetSubmeshCount(solid ? 2 : 1);
    // One strip needs two vertices per frame; a solid has four strips (top, two sides, bottom),
    // which do not share vertices because their normals differ.
    const size_t perFrame = solid ? 8 : 2;
    mesh._vertices.reserve(n * perFrame);
    mesh._normals.reserve(n * perFrame);
    mesh._uvs.reserve(n * perFrame);

    std::vector<glm::vec3> left(n), right(n), up(n), side(n);
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        glm::quat q = glm::normalize(rotations[i]);
        side[i] = q * glm::vec3(1, 0, 0);
        up[i] = q * glm::vec3(0, 1, 0);
        left[i] = centres[i] - side[i] * (width * 0.5f);
        right[i] = centres[i] + side[i] * (width * 0.5f);
        if (i > 0) {
            // Distance is divided by the width, so a texture keeps its proportions on the top:
            // with width 2, frames 4 apart advance v by 2.
            along[i] = along[i - 1] + glm::length(centres[i] - centres[i - 1]) / width;
        }
    }
    // Each strip is a pair of vertex rows; quads between frames i and i+1 face `outward`.
    auto strip = [&](int submesh, auto&& rowA, auto&& rowB, auto&& normalAt, float uA, float uB) {
        uint32_t base = static_cast<uint32_t>(mesh._vertices.size());
        for (size_t i = 0; i < n; ++i) {
            mesh._vertices.push_back(rowA(i));
            mesh._vertices.push_back(rowB(i));
            mesh._normals.push_back(normalAt(i));
            mesh._normals.push_back(normalAt(i));
            mesh._uvs.emplace_back(uA, along[i]);
            mesh._uvs.emplace_back(uB, along[i]);
        }
        auto& idx = mesh._submeshes[submesh];
        for (size_t i = 0; i + 1 < n; ++i) {
            uint32_t a0 = base + static_cast<uint32_t>(2 * i), b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            // The order of the two rows does not fix which way a strip faces, so the winding is
            // chosen per quad against the sum of its two frame normals.
            glm::vec3 outward = normalAt(i) + normalAt(i + 1);
            const auto& v = mesh._vertices;
            if (glm::dot(glm::cross(v[a1] - v[a0], v[b1] - v[a0]), outward) >= 0.0f) {
                idx.insert(idx.end(), {a0, a1, b1, a0, b1, b0});
            } else {
                idx.insert(idx.end(), {a0, b1, a1, a0, b0, b1});
            }
        }
    };
    auto at = [](const std::vector<glm::vec3>& list) { return [&list](size_t i) { return list[i]; }; };
    strip(0, at(left), at(right), at(up), 0.0f, 1.0f);
    if (solid) {
        auto below = [&](const std::vector<glm::vec3>& list) {
            return [&, t = thickness](size_t i) { return list[i] - up[i] * t; };
        };
        auto negate = [](const std::vector<glm::vec3>& list) {
            return [&list](size_t i) { return -list[i]; };
        };
        // The underside is the top moved by the thickness against `up`. These three strips go to
        // submesh 1, apart from the top in submesh 0, and the two ends stay open.
        strip(1, at(left), below(left), negate(side), 0.0f, 1.0f);
        strip(1, at(right), below(right), at(side), 0.0f, 1.0f);
        strip(1, below(left), below(right), negate(up), 0.0f, 1.0f);
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
    return mesh;
}

} // namespace engine
