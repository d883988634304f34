/*
 * Samples a spline path into cross-section frames, moves them into this object's space and
 * extrudes them into a mesh for the MeshFilter. Rebuild does all of this; it runs once from
 * OnCreate and again on each change the path reports, until OnDestroy drops the subscription. Road
 * submeshes come first and the optional centre line last, an order the collider step relies on.
 * When the path or filter is missing, or the range is empty, Rebuild returns early and the filter
 * keeps its previous mesh.
 */
#include "engine/render/RoadRibbon.h"

#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineSampler.h"

#include <algorithm>
#include <fmt/core.h>

namespace engine {

CLEARWAY_REGISTER(RoadRibbon);

namespace {

/// Adds `part`'s first submesh to `mesh` as a new submesh.
void AppendSubmesh(Mesh& mesh, const Mesh& part) {
    if (part.SubmeshCount() == 0) {
        return;
    }
    // Must be read before the vertices are appended. A 64-frame road with thickness has 64 × 8 =
    // 512 vertices, so the line's index 0 becomes 512.
    const uint32_t base = static_cast<uint32_t>(mesh.Vertices().size());
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(mesh.MutableVertices(), part.Vertices());
    append(mesh.MutableNormals(), part.Normals());
    append(mesh.MutableUvs(), part.Uvs());
    auto& indices = mesh.MutableIndices(mesh.SubmeshCount());
    for (uint32_t index : part.Indices(0)) {
        indices.push_back(base + index);
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

} // namespace

void RoadRibbon::Reflect(TypeBuilder<RoadRibbon>& t) {
    t.Field("_path", &RoadRibbon::_path);
    t.Field("_width", &RoadRibbon::_width).Range(0.01, 1000);
    t.Field("_thickness", &RoadRibbon::_thickness).Range(0, 100);
    t.Field("_samples", &RoadRibbon::_samples).Range(2, 4096);
    t.Field("_from", &RoadRibbon::_from).Range(0, 1e6);
    t.Field("_to", &RoadRibbon::_to).Range(-1, 1e6);
    t.Field("_lineWidth", &RoadRibbon::_lineWidth).Range(0, 100);
}

void RoadRibbon::OnCreate() {
    if (!_path) {
        _path = GetComponent<SplinePath>();
    }
    if (SplinePath* path = _path.Get()) {
        // The callback captures `this`, so the subscription must not outlive the component;
        // OnDestroy resets it.
        _changed = path->OnPathChanged.Subscribe([this](SplinePath*, const EventArgs&) { Rebuild(); });
    }
    Rebuild();
}

void RoadRibbon::OnDestroy() {
    _changed.Reset();
}

void RoadRibbon::Rebuild() {
    SplinePath* path = _path.Get();
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!path || !filter) {
        Log::Warning("RoadRibbon on '" + Name() + "' needs a SplinePath and a MeshFilter");
        return;
    }
    std::vector<SplineSample> samples;
    const float length = path->Length();
    // An end beyond the path is cut back: with length 100, a `_to` of 150 becomes 100.
    const float to = _to < 0.0f ? length : std::min(_to, length);
    if (_from <= 0.0f && to >= length) {
        SampleSplineEvenly(*path, _samples, samples);
    } else {
        if (_from >= to) {
            Log::Warning(fmt::format(
                "RoadRibbon on '{}' covers nothing: _from {} is not before _to {} (path length {})", Name(),
                _from, to, length));
            return;
        }
        // At least two samples are needed for a strip, and they keep the divisor below from being
        // zero.
        samples.resize(static_cast<size_t>(std::max(_samples, 2)));
        for (size_t i = 0; i < samples.size(); ++i) {
            SplineSample& s = samples[i];
            // Both ends are included: from 10 to 30 with 5 samples gives 10, 15, 20, 25 and 30.
            s.distance =
                _from + (to - _from) * static_cast<float>(i) / static_cast<float>(samples.size() - 1);
            path->GetPoseAtDistance(s.distance, PathEndMode::Stop, s.position, s.rotation);
        }
    }
    // The mesh lives in this object's space; the samples are in world space.
    const Transform& self = GetTransform();
    glm::quat toLocal = glm::inverse(self.Rotation());
    std::vector<glm::vec3> centres;
    std::vector<glm::quat> rotations;
    centres.reserve(samples.size());
    rotations.reserve(samples.size());
    for (const SplineSample& s : samples) {
        centres.push_back(self.InverseTransformPoint(s.position));
        rotations.push_back(toLocal * s.rotation);
    }
    auto mesh = std::make_shared<Mesh>(Mesh::Ribbon(centres, rotations, _width, _thickness));
    // Counted before the line is added, so it covers the road alone: 1 for a flat strip, 2 with
    // thickness, 0 when Ribbon refused the input.
    const int roadSubmeshes = mesh->SubmeshCount();
    if (_lineWidth > 0.0f && roadSubmeshes > 0) {
        for (size_t i = 0; i < centres.size(); ++i) {
            // Lifts along each frame's own up axis, so the line follows a banked road. The road
            // mesh is already built, so changing the centres in place does not move it.
            centres[i] += rotations[i] * glm::vec3(0, LINE_LIFT, 0);
        }
        AppendSubmesh(*mesh, Mesh::Ribbon(centres, rotations, _lineWidth, 0.0f));
    }
    if (MeshCollider* collider = GetComponent<MeshCollider>()) {
        std::vector<uint32_t> indices;
        for (int submesh = 0; submesh < roadSubmeshes; ++submesh) {
            const auto& part = mesh->Indices(submesh);
            indices.insert(indices.end(), part.begin(), part.end());
        }
        if (!indices.empty()) {
            // The vertex list also holds the line's vertices, but no index passed here refers to
            // them. This has to happen before the mesh is moved into the filter.
            collider->SetTriangles(mesh->Vertices(), indices);
        }
    }
    filter->SetMesh(std::move(mesh));
}

} // namespace engine
