/*
 * Builds one box and copies it twice into a single mesh, shifted left and then right. The two
 * copies share the vertex arrays but have an index list each, which is what gives each lamp its
 * own material slot. Without a MeshFilter or a box, nothing is changed.
 */
#include "game/player/SirenLightBar.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace game {

void SirenLightBar::OnCreate() {
    engine::MeshFilter* filter = GetGameObject().GetComponent<engine::MeshFilter>();
    std::shared_ptr<engine::Mesh> lamp =
        engine::MeshFilter::BuildPrimitive(engine::PrimitiveType::Box, _lampSize, 4);
    if (!filter || !lamp) {
        return;
    }
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uvs;
    engine::Mesh bar;
    // Half a lamp plus half the gap: 0.5 * (0.35 + 0.05) = 0.2, so the inner faces end 0.025 from
    // the middle on each side.
    const float offset = 0.5f * (_lampSize.x + _gap);
    for (int side = 0; side < 2; ++side) {
        // Taken before this copy's vertices are added: if a box has 24, the second lamp's index 0
        // becomes 24.
        const auto base = static_cast<uint32_t>(vertices.size());
        const glm::vec3 shift(side == 0 ? -offset : offset, 0.0f, 0.0f);
        for (const glm::vec3& v : lamp->Vertices()) {
            vertices.push_back(v + shift);
        }
        normals.insert(normals.end(), lamp->Normals().begin(), lamp->Normals().end());
        uvs.insert(uvs.end(), lamp->Uvs().begin(), lamp->Uvs().end());
        std::vector<uint32_t> indices;
        for (uint32_t i : lamp->Indices(0)) {
            indices.push_back(base + i);
        }
        bar.SetIndices(side, std::move(indices));
    }
    bar.SetVertices(std::move(vertices));
    bar.SetNormals(std::move(normals));
    bar.SetUvs(std::move(uvs));
    bar.RecalculateBounds();
    filter->SetMesh(std::move(bar));
}

void SirenLightBar::Reflect(engine::TypeBuilder<SirenLightBar>& t) {
    t.Field("_lampSize", &SirenLightBar::_lampSize).Range(1e-3, 100);
    t.Field("_gap", &SirenLightBar::_gap).Range(0, 100);
}

CLEARWAY_REGISTER(SirenLightBar);

} // namespace game
