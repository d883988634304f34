/*
 * Keeps a mesh in GPU buffers and draws index ranges of it, one copy at a time or many through
 * instancing. Upload fills the buffers, records the attribute layout in the vertex array, clips
 * the sub-meshes and measures the bounds used for culling. Draw then needs just the vertex array,
 * while DrawInstanced also points attributes 4 to 14 of that same array at records in a buffer
 * owned by the caller. A GL context must be current from construction to destruction.
 */
#include "engine/render/gl/GlMesh.h"

#include "engine/render/gl/GlApi.h"
#include <algorithm>
#include <cstddef>

namespace engine {

GlMesh::GlMesh() {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &_ibo);
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

// The pointers are recorded in the bound vertex array and refer to the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound first. Locations 0 to 3 have to match the
// shaders.
void GlMesh::SetVertexLayout() {
    GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GlVertex, color)));
}

void GlMesh::Upload(std::span<const GlVertex> vertices, std::span<const uint32_t> indices,
                    std::span<const GlSubMesh> subMeshes) {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // _vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STATIC_DRAW);
    SetVertexLayout();
    glBindVertexArray(0);

    uint32_t count = static_cast<uint32_t>(indices.size());
    _subMeshes.clear();
    if (subMeshes.empty()) {
        _subMeshes.push_back({0, count});
    } else {
        for (GlSubMesh s : subMeshes) {
            // Clipping the start first keeps the subtraction from wrapping below zero. With 100
            // indices, {90, 20} becomes {90, 10}, and {120, 5} becomes {100, 0}, which is not
            // drawn.
            s.firstIndex = std::min(s.firstIndex, count);
            s.indexCount = std::min(s.indexCount, count - s.firstIndex);
            _subMeshes.push_back(s);
        }
    }
    glm::vec3 lo(0.0f), hi(0.0f);
    if (!vertices.empty()) {
        // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh
        // that lies away from it.
        lo = hi = vertices[0].position;
        for (const GlVertex& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    _boundsCenter = (lo + hi) * 0.5f;
    // The sphere goes through the corners of the box: sides of 2, 2 and 1 have a diagonal of 3, so
    // the radius is 1.5.
    _boundsRadius = glm::length(hi - lo) * 0.5f;
    _boundsHalfExtents = (hi - lo) * 0.5f;
}

int GlMesh::Draw(size_t subMesh) const {
    if (subMesh >= _subMeshes.size() || _subMeshes[subMesh].indexCount == 0) {
        return 0;
    }
    const GlSubMesh& s = _subMeshes[subMesh];
    glBindVertexArray(_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(s.firstIndex) * sizeof(uint32_t)));
    return 1;
}

} // namespace engine

namespace engine {

int GlMesh::DrawInstanced(size_t subMesh, unsigned instanceBuffer, size_t first, int count,
                          bool placementOnly) const {
    if (count <= 0 || subMesh >= _subMeshes.size() || _subMeshes[subMesh].indexCount == 0) {
        return 0;
    }
    const GlSubMesh& s = _subMeshes[subMesh];
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(GlInstance);
    // Shifting each pointer by this many bytes makes instance 0 of the draw read record `first`.
    const uintptr_t base = first * sizeof(GlInstance);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offset));
        // A divisor of 1 moves the attribute on once per copy instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column, so the model matrix fills 4 to 7 and the
    // normal matrix further down fills 8 to 10.
    for (GLuint column = 0; column < 4; ++column) {
        attribute(4 + column, 4, offsetof(GlInstance, model) + column * sizeof(glm::vec4));
    }
    attribute(13, 3, offsetof(GlInstance, placeScale));
    attribute(14, 3, offsetof(GlInstance, placeOffset));
    if (!placementOnly) {
        for (GLuint column = 0; column < 3; ++column) {
            attribute(8 + column, 3, offsetof(GlInstance, normal) + column * sizeof(glm::vec3));
        }
        attribute(11, 4, offsetof(GlInstance, baseColor));
        attribute(12, 4, offsetof(GlInstance, emission));
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(s.firstIndex) * sizeof(uint32_t)),
                            count);
    return 1;
}

} // namespace engine
