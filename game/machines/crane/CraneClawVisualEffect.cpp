/*
 * Casts a ring of parallel rays each tick and skins the strip between their origins and ends as a
 * mesh. The first frame creates the mesh, hands it to the filter and fixes the ray direction;
 * after that each tick refills the same mesh. Colour runs on a separate path: the crane's states
 * call the two change methods, which act only when the state flips and pass the colour on through
 * a property block.
 */
#include "game/machines/crane/CraneClawVisualEffect.h"

#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;

// Looked up once, on the first call, and kept for later colour changes.
int BaseColorId() {
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}
} // namespace

engine::MaterialPropertyBlock& CraneClawVisualEffect::Mpb() {
    if (!_mpb) {
        _mpb = std::make_unique<engine::MaterialPropertyBlock>();
    }
    return *_mpb;
}

void CraneClawVisualEffect::OnFirstFrame() {
    // Must exist before DrawMesh runs, which returns early without it. The filter shares
    // ownership, so later rebuilds change the mesh it already holds.
    _viewMesh = std::make_shared<engine::Mesh>();
    if (auto* filter = _viewMeshFilter.Get()) {
        filter->SetMesh(_viewMesh);
    }
    const engine::Transform& t = GetTransform();
    switch (_effectDirection) {
    case EffectDirection::Forward:
        _rayDirection = t.Forward();
        break;
    case EffectDirection::Backward:
        _rayDirection = -t.Forward();
        break;
    case EffectDirection::Up:
        _rayDirection = t.Up();
        break;
    case EffectDirection::Down:
        _rayDirection = -t.Up();
        break;
    case EffectDirection::Right:
        _rayDirection = t.Right();
        break;
    case EffectDirection::Left:
        _rayDirection = -t.Right();
        break;
    // A value outside the enum gives a zero direction, so a ray without a hit ends at its own
    // origin.
    default:
        _rayDirection = glm::vec3(0.0f);
        break;
    }
    // The member starts as Selected, so state and colour are set directly here to bring the two
    // into step before the change methods compare against the state.
    _effectState = EffectState::Deselected;
    SetColorProperty(_deselectionColor);
    DrawMesh();
}

void CraneClawVisualEffect::OnTick() {
    DrawMesh();
}

void CraneClawVisualEffect::ChangeColorToSelected() {
    if (_effectState == EffectState::Deselected) {
        SetColorProperty(_selectionColor);
        _effectState = EffectState::Selected;
    }
}

void CraneClawVisualEffect::ChangeColorToDeselected() {
    if (_effectState == EffectState::Selected) {
        SetColorProperty(_deselectionColor);
        _effectState = EffectState::Deselected;
    }
}

void CraneClawVisualEffect::SetColorProperty(const glm::vec4& color) {
    Mpb().SetColor(BaseColorId(), color);
    // The colour is stored in the block first, so it is kept there even with no renderer to show
    // it.
    if (auto* renderer = _viewMeshRenderer.Get()) {
        renderer->SetPropertyBlock(Mpb());
    }
}

void CraneClawVisualEffect::DrawMesh() {
    if (!_viewMesh) {
        return;
    }
    // At least one ray keeps two points in the list; with none, the offset of the last six indices
    // below would wrap around.
    const int rays = std::max(_meshResolution, 1);
    _points.clear();
    // In degrees: 8 rays give 45, so ray 2 sits at 90 degrees, on the +X side of the ring.
    _angleStep = 360.0f / static_cast<float>(rays);

    const engine::Transform& t = GetTransform();
    const glm::vec3 centre = t.Position();
    for (int k = 0; k < rays; ++k) {
        float a = _angleStep * static_cast<float>(k) * DEG_TO_RAD;
        // The ring lies flat in the world whatever the object's orientation: k = 0 on the +Z side,
        // growing towards +X.
        glm::vec3 origin(centre.x + _radius * std::sin(a), centre.y, centre.z + _radius * std::cos(a));
        engine::RaycastHit hit;
        // The cast has no length limit; _rayDistance only sets where a ray that misses is drawn to
        // end, so a hit may lie farther away than that.
        bool hitSomething = engine::Physics::Raycast(origin, _rayDirection, INFINITY, hit);
        _points.push_back(origin);
        _points.push_back(hitSomething ? hit.point : origin + _rayDirection * _rayDistance);
    }

    const auto n = static_cast<uint32_t>(_points.size());
    _viewMesh->Clear();
    std::vector<glm::vec3>& vertices = _viewMesh->MutableVertices();
    for (const glm::vec3& p : _points) {
        // The points are in world space, but mesh vertices are relative to this object, so each is
        // converted with the current transform.
        vertices.push_back(t.InverseTransformPoint(p));
    }
    // Two triangles span the strip between neighbouring rays k and k + 1 (vertices i = 2k .. i + 3);
    // the last six indices close the ring between the last ray and the first.
    std::vector<uint32_t>& indices = _viewMesh->MutableIndices(0);
    // Each ray adds two points and needs one quad of six indices, hence three per point: 8 rays
    // give 16 points and 48 indices.
    indices.resize(static_cast<size_t>(n) * 3);
    // Stops one ray short, since i + 2 and i + 3 must exist. With 16 points i runs from 0 to 12,
    // filling 7 quads, or indices 0 to 41.
    for (uint32_t i = 0; i + 2 < n; i += 2) {
        uint32_t* at = &indices[static_cast<size_t>(i) * 3];
        at[0] = i + 3;
        at[1] = i;
        at[2] = i + 1;
        at[3] = i + 2;
        at[4] = i;
        at[5] = i + 3;
    }
    // The same winding as in the loop with the next ray wrapped to points 0 and 1: for 16 points
    // the triangles are 1, 14, 15 and 0, 14, 1.
    uint32_t* last = &indices[static_cast<size_t>(n) * 3 - 6];
    last[0] = 1;
    last[1] = n - 2;
    last[2] = n - 1;
    last[3] = 0;
    last[4] = n - 2;
    last[5] = 1;
    _viewMesh->RecalculateNormals();
    _viewMesh->RecalculateBounds();
    _viewMesh->MarkChanged();
}

void CraneClawVisualEffect::Reflect(engine::TypeBuilder<CraneClawVisualEffect>& t) {
    t.Field("_effectDirection", &CraneClawVisualEffect::_effectDirection);
    t.Field("_radius", &CraneClawVisualEffect::_radius).Range(0, 1000);
    t.Field("_meshResolution", &CraneClawVisualEffect::_meshResolution).Range(1, 1024);
    t.Field("_rayDistance", &CraneClawVisualEffect::_rayDistance).Range(0, 10000);
    t.Field("_viewMeshFilter", &CraneClawVisualEffect::_viewMeshFilter).Required();
    t.Field("_viewMeshRenderer", &CraneClawVisualEffect::_viewMeshRenderer);
    t.Field("_selectionColor", &CraneClawVisualEffect::_selectionColor);
    t.Field("_deselectionColor", &CraneClawVisualEffect::_deselectionColor);
}

CLEARWAY_REGISTER(CraneClawVisualEffect);

} // namespace game
