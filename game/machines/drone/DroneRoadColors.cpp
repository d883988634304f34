/*
 * Records the main colour of each recoloured slot from its shared material, then writes either
 * that colour or the aligned one into the slot's property block. Capture has to run before Apply,
 * which walks the captured list and so does nothing while that list is empty.
 */
#include "game/machines/drone/DroneRoadColors.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {
int MainColorId() {
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}
} // namespace

void DroneRoadColors::Capture(engine::MeshRenderer& renderer) {
    _misaligned.clear();
    // With 4 materials this visits slots 0, 1 and 2; with 0 or 1 it visits none.
    for (int slot = 0; slot + 1 < renderer.MaterialCount(); ++slot) {
        engine::Material* material = renderer.GetSharedMaterial(slot);
        // A slot without a material is recorded as white, so that list index and slot number stay
        // equal.
        _misaligned.push_back(material ? material->GetColor(MainColorId()) : glm::vec4(1.0f));
    }
}

void DroneRoadColors::Apply(engine::MeshRenderer& renderer, const std::vector<glm::vec4>& aligned,
                            bool isAligned) {
    for (int slot = 0; slot < static_cast<int>(_misaligned.size()); ++slot) {
        bool hasAligned = slot < static_cast<int>(aligned.size());
        const glm::vec4& color = isAligned && hasAligned ? aligned[slot] : _misaligned[slot];
        // The slot's current block is fetched first, so that its other overrides survive the
        // write.
        renderer.GetPropertyBlock(_block, slot);
        _block.SetColor(MainColorId(), color);
        renderer.SetPropertyBlock(_block, slot);
    }
}

} // namespace game
