#include "engine/render/RoadRibbon.h"

#include "engine/log/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineSampler.h"

namespace engine {

CLEARWAY_REGISTER(RoadRibbon);

void RoadRibbon::Reflect(TypeBuilder<RoadRibbon>& t) {
    t.Field("_path", &RoadRibbon::_path);
    t.Field("_width", &RoadRibbon::_width).Range(0.01, 1000);
    t.Field("_thickness", &RoadRibbon::_thickness).Range(0, 100);
    t.Field("_samples", &RoadRibbon::_samples).Range(2, 4096);
}

void RoadRibbon::OnCreate() {
    if (!_path) {
        _path = GetComponent<SplinePath>();
    }
    if (SplinePath* path = _path.Get()) {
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
    SampleSplineEvenly(*path, _samples, samples);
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
    if (MeshCollider* collider = GetComponent<MeshCollider>()) {
        std::vector<uint32_t> indices;
        for (int submesh = 0; submesh < mesh->SubmeshCount(); ++submesh) {
            const auto& part = mesh->Indices(submesh);
            indices.insert(indices.end(), part.begin(), part.end());
        }
        if (!indices.empty()) {
            collider->SetTriangles(mesh->Vertices(), indices);
        }
    }
    filter->SetMesh(std::move(mesh));
}

} // namespace engine
