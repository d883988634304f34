/*
 * Pushes per-object shader values to a renderer through property blocks, leaving its materials
 * untouched. RebuildLookup first ties slot-based entries to actual materials;
 * ApplyMaterialProperties then finds the entry for each material, fills the scratch block _mpb
 * from the preset and the entry's own values, and hands it over. A successful setter edits one
 * value and runs the whole apply again, whereas new entries or a new renderer wait for an explicit
 * rebuild and apply. The _empty block is never filled here and serves to wipe earlier values.
 */
#include "foundation/rendering/MaterialPropertyOverride.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/logging/DebugUtils.h"

#include <fmt/core.h>
#include <utility>

namespace tools {

void MaterialPropertyOverride::MaterialOverride::Reflect(engine::TypeBuilder<MaterialOverride>& t) {
    t.Field("isActive", &MaterialOverride::isActive);
    t.Field("canShowAll", &MaterialOverride::canShowAll);
    t.Field("material", &MaterialOverride::material);
    // This range is only the fixed limit for any renderer; OnValidate checks the slot against the
    // materials this renderer really has.
    t.Field("slot", &MaterialOverride::slot).Range(-1, engine::MeshRenderer::MAX_SLOTS - 1);
    t.Field("propertyOverrides", &MaterialOverride::propertyOverrides);
    t.Field("propertyOverridePreset", &MaterialOverride::propertyOverridePreset);
}

void MaterialPropertyOverride::Reflect(engine::TypeBuilder<MaterialPropertyOverride>& t) {
    t.Field("_materialOverrides", &MaterialPropertyOverride::_materialOverrides);
    t.Field("_renderer", &MaterialPropertyOverride::_renderer).Required();
}

// Stops at the first bad entry. With 2 materials, slot 2 fails because 2 >= 2, while -1 passes
// since it names no slot. A missing renderer counts as 0 materials, so any entry that names a slot
// then fails.
bool MaterialPropertyOverride::OnValidate(std::string& problem) const {
    const engine::MeshRenderer* renderer = _renderer.Get();
    int slots = renderer ? renderer->MaterialCount() : 0;
    for (size_t i = 0; i < _materialOverrides.size(); ++i) {
        int slot = _materialOverrides[i].slot;
        if (slot >= slots) {
            problem = fmt::format("/_materialOverrides/{}/slot: slot {} is past the renderer's {} material{} "
                                  "(slots 0 to {})",
                                  i, slot, slots, slots == 1 ? "" : "s", slots - 1);
            return false;
        }
    }
    return true;
}

void MaterialPropertyOverride::RebuildLookup() {
    const engine::MeshRenderer* renderer = _renderer.Get();
    for (MaterialOverride& entry : _materialOverrides) {
        // The range is checked again because code can set entries and renderer directly; an entry
        // that fails the test keeps the material it already had.
        if (entry.slot >= 0 && renderer && entry.slot < renderer->MaterialCount()) {
            // This overwrites the entry's material with the one in the slot now. If the renderer's
            // materials are swapped later, the entry still points at the old one until the next
            // rebuild.
            entry.material.Reset(renderer->GetSharedMaterial(entry.slot));
        }
        for (const ShaderPropertyValue& value : entry.propertyOverrides) {
            // The result is dropped on purpose: the call is made so that the id is already looked
            // up when values are applied.
            value.PropertyId();
        }
        if (const MaterialPropertyOverridePreset* preset = entry.propertyOverridePreset.Get()) {
            for (const ShaderPropertyValue& value : preset->PropertyOverrides()) {
                value.PropertyId();
            }
        }
    }
}

void MaterialPropertyOverride::OnCreate() {
    // The lookup has to come first, because applying matches entries by material and a slot-based
    // entry gets its material only here.
    RebuildLookup();
    ApplyMaterialProperties();
}

void MaterialPropertyOverride::ApplyEditTimeLooks() {
    RebuildLookup();
    ApplyMaterialProperties();
}

const MaterialPropertyOverride::MaterialOverride*
MaterialPropertyOverride::FindEntry(const engine::Material* material) const {
    // The first entry for a material wins, even when it is inactive, so a later active entry for
    // the same material is not reached.
    for (const MaterialOverride& entry : _materialOverrides) {
        if (entry.material.Get() == material) {
            return &entry;
        }
    }
    return nullptr;
}

void MaterialPropertyOverride::FillBlock(const MaterialOverride& entry) {
    // The same block is reused for slot after slot, so without clearing it the values of one
    // material would leak into the next.
    _mpb.Clear();
    if (const MaterialPropertyOverridePreset* preset = entry.propertyOverridePreset.Get()) {
        ShaderPropertyValue::ApplyOverrides(_mpb, preset->PropertyOverrides());
    }
    ShaderPropertyValue::ApplyOverrides(_mpb, entry.propertyOverrides);
}

void MaterialPropertyOverride::ApplyMaterialProperties() {
    engine::MeshRenderer* renderer = _renderer.Get();
    // The material count is tested here because materials[0] is read below and needs at least one
    // element.
    if (!renderer || renderer->MaterialCount() == 0) {
        return;
    }
    const auto& materials = renderer->GetMaterials();
    const engine::Material* first = materials[0].Get();
    // Slots holding A, A, A stay shared and take one block for the whole renderer; A, A, B stops
    // at the third slot and takes three blocks, one per slot. A single material always counts as
    // shared.
    bool shared = true;
    for (const auto& material : materials) {
        if (material.Get() != first) {
            shared = false;
            break;
        }
    }
    if (shared) {
        const MaterialOverride* entry = FindEntry(first);
        if (entry && entry->isActive) {
            FillBlock(*entry);
            renderer->SetPropertyBlock(_mpb);
        } else {
            // An empty block is pushed rather than skipping the call, so that switching an entry
            // off and re-applying removes the values it set before.
            renderer->SetPropertyBlock(_empty);
        }
        return;
    }
    for (int slot = 0; slot < renderer->MaterialCount(); ++slot) {
        // Two slots with the same material find the same entry, so both receive the same values.
        const MaterialOverride* entry = FindEntry(materials[slot].Get());
        if (entry && entry->isActive) {
            FillBlock(*entry);
            renderer->SetPropertyBlock(_mpb, slot);
        } else {
            renderer->SetPropertyBlock(_empty, slot);
        }
    }
}

void MaterialPropertyOverride::ClearMaterialProperties() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer) {
        return;
    }
    // Applying may have set either the renderer-wide block or the slot blocks, depending on the
    // materials at that time, so both kinds are emptied.
    renderer->SetPropertyBlock(_empty);
    for (int slot = 0; slot < renderer->MaterialCount(); ++slot) {
        renderer->SetPropertyBlock(_empty, slot);
    }
}

const ShaderPropertyValue* MaterialPropertyOverride::FindValue(std::string_view propertyName,
                                                               int materialIndex) const {
    // The size is cast to int to keep the comparison signed. With an empty list even the default
    // index 0 ends here and is logged.
    if (materialIndex < 0 || materialIndex >= static_cast<int>(_materialOverrides.size())) {
        DebugUtils::LogError(fmt::format("'{}': MaterialPropertyOverride has no entry {} (it has {})",
                                         GetGameObject().Name(), materialIndex, _materialOverrides.size()));
        return nullptr;
    }
    const MaterialOverride& entry = _materialOverrides[materialIndex];
    // An entry holds a handful of values: searching them from the end finds the later of two
    // equal names, as a name-to-value table filled in list order would.
    for (auto it = entry.propertyOverrides.rbegin(); it != entry.propertyOverrides.rend(); ++it) {
        if (it->propertyName == propertyName) {
            // The pointer leads into the entry's own vector, so it must not be kept across a
            // change to the lists.
            return &*it;
        }
    }
    return nullptr;
}

ShaderPropertyValue* MaterialPropertyOverride::FindValue(std::string_view propertyName, int materialIndex) {
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting const away again is valid because this object is not const here.
    return const_cast<ShaderPropertyValue*>(std::as_const(*this).FindValue(propertyName, materialIndex));
}

glm::vec4 MaterialPropertyOverride::GetColorValue(std::string_view propertyName, int materialIndex) const {
    const ShaderPropertyValue* v = FindValue(propertyName, materialIndex);
    // The value's type is not checked, so a float property returns whatever its colorValue holds.
    // A missing name and a stored zero colour look the same to the caller.
    return v ? v->colorValue : glm::vec4(0.0f);
}

glm::vec4 MaterialPropertyOverride::GetVectorValue(std::string_view propertyName, int materialIndex) const {
    const ShaderPropertyValue* v = FindValue(propertyName, materialIndex);
    return v ? v->vectorValue : glm::vec4(0.0f);
}

float MaterialPropertyOverride::GetFloatValue(std::string_view propertyName, int materialIndex) const {
    const ShaderPropertyValue* v = FindValue(propertyName, materialIndex);
    return v ? v->floatValue : 0.0f;
}

const engine::Texture* MaterialPropertyOverride::GetTextureValue(std::string_view propertyName,
                                                                 int materialIndex) const {
    const ShaderPropertyValue* v = FindValue(propertyName, materialIndex);
    return v ? v->textureValue.Get() : nullptr;
}

void MaterialPropertyOverride::SetColorProperty(std::string_view propertyName, const glm::vec4& value,
                                                int materialIndex) {
    if (ShaderPropertyValue* v = FindValue(propertyName, materialIndex)) {
        v->colorValue = value;
        // Each successful set re-applies every material of the renderer, so changing three values
        // in a row costs three full passes.
        ApplyMaterialProperties();
    }
}

void MaterialPropertyOverride::SetVectorProperty(std::string_view propertyName, const glm::vec4& value,
                                                 int materialIndex) {
    if (ShaderPropertyValue* v = FindValue(propertyName, materialIndex)) {
        v->vectorValue = value;
        ApplyMaterialProperties();
    }
}

void MaterialPropertyOverride::SetFloatProperty(std::string_view propertyName, float value,
                                                int materialIndex) {
    if (ShaderPropertyValue* v = FindValue(propertyName, materialIndex)) {
        v->floatValue = value;
        ApplyMaterialProperties();
    }
}

void MaterialPropertyOverride::SetTextureProperty(std::string_view propertyName, const engine::Texture* value,
                                                  int materialIndex) {
    if (ShaderPropertyValue* v = FindValue(propertyName, materialIndex)) {
        // The cast is needed because the handle takes a non-const pointer; the texture itself is
        // not modified here.
        v->textureValue.Reset(const_cast<engine::Texture*>(value));
        ApplyMaterialProperties();
    }
}

CLEARWAY_REGISTER_NAMED(MaterialPropertyOverride::MaterialOverride, "MaterialOverride");
CLEARWAY_REGISTER(MaterialPropertyOverride);

} // namespace tools
