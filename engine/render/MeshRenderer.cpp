/*
 * Decides what each material slot draws with by layering property blocks over materials. The typed
 * Resolve functions share ResolveProperty, which ends at RenderMaterial when no block holds the
 * property. Private material copies are made for all slots together, with `_instancesMade`
 * recording that this has happened, and SetMaterials resets that state. Each block is stored with
 * a flag telling whether it holds anything, so that lookups can skip empty ones.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"

#include <fmt/core.h>

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("_materials", &MeshRenderer::_materials);
    t.Field("_castShadows", &MeshRenderer::_castShadows);
    t.Field("_receiveShadows", &MeshRenderer::_receiveShadows);
}

void MeshRenderer::SetMaterials(std::vector<Ref<Material>> materials) {
    _materials = std::move(materials);
    // Destroys the private copies, so pointers obtained earlier from GetInstanceMaterial dangle
    // after this. Resetting the flag makes the next request clone the new materials; property
    // blocks stay in place.
    _instances.clear();
    _instancesMade = false;
}

Material* MeshRenderer::GetSharedMaterial(int slot) const {
    if (slot < 0 || slot >= MaterialCount()) {
        return nullptr;
    }
    return _materials[slot].Get();
}

void MeshRenderer::MakeInstances() {
    if (_instancesMade) {
        return;
    }
    _instances.clear();
    _instances.reserve(_materials.size());
    for (auto& m : _materials) {
        // An empty slot still gets an entry, which keeps the indices of `_instances` equal to the
        // slot numbers.
        _instances.push_back(m ? m->Clone() : nullptr);
    }
    _instancesMade = true;
}

const std::vector<std::unique_ptr<Material>>& MeshRenderer::GetInstanceMaterials() {
    MakeInstances();
    return _instances;
}

Material* MeshRenderer::GetInstanceMaterial(int slot) {
    MakeInstances();
    if (slot < 0 || slot >= static_cast<int>(_instances.size())) {
        return nullptr;
    }
    return _instances[slot].get();
}

const Material* MeshRenderer::RenderMaterial(int slot) const {
    if (slot < 0 || slot >= MaterialCount()) {
        return nullptr;
    }
    // Once copies exist, a null entry is returned as it is, with no fallback to the shared
    // material.
    if (_instancesMade && slot < static_cast<int>(_instances.size())) {
        return _instances[slot].get();
    }
    return _materials[slot].Get();
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
    _hasBlock = !block.IsEmpty();
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
    // The limit bounds how far one call can grow `_slotBlocks`. It is separate from the material
    // count, so a block may be set for a slot that has no material yet.
    if (slot < 0 || slot >= MAX_SLOTS) {
        Log::Warning(
            fmt::format("MeshRenderer on '{}': material slot {} is out of range (0..{}); the property "
                        "block was not applied",
                        Name(), slot, MAX_SLOTS - 1));
        return;
    }
    if (slot >= static_cast<int>(_slotBlocks.size())) {
        // Clearing a slot that was never stored needs no storage. Otherwise the list grows just
        // far enough: a first block for slot 3 creates four entries, with 0 to 2 left unset.
        if (block.IsEmpty()) {
            return;
        }
        _slotBlocks.resize(slot + 1);
    }
    _slotBlocks[slot].block = block;
    _slotBlocks[slot].set = !block.IsEmpty();
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    if (_hasBlock) {
        block = _block;
    } else {
        block.Clear();
    }
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& block, int slot) const {
    if (HasPropertyBlock(slot)) {
        block = _slotBlocks[slot].block;
    } else {
        block.Clear();
    }
}

bool MeshRenderer::HasPropertyBlock() const {
    if (_hasBlock) {
        return true;
    }
    for (auto& s : _slotBlocks) {
        if (s.set) {
            return true;
        }
    }
    return false;
}

bool MeshRenderer::HasPropertyBlock(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_slotBlocks.size()) && _slotBlocks[slot].set;
}

// The search runs per property, not per block: if a slot block overrides only one property, the
// others still come from the renderer block or the material. The result points into one of those
// holders, so use it before they change.
const ShaderProperty* MeshRenderer::ResolveProperty(int slot, int id) const {
    if (HasPropertyBlock(slot)) {
        if (const ShaderProperty* p = _slotBlocks[slot].block.Find(id)) {
            return p;
        }
    }
    if (_hasBlock) {
        if (const ShaderProperty* p = _block.Find(id)) {
            return p;
        }
    }
    const Material* material = RenderMaterial(slot);
    return material ? material->Find(id) : nullptr;
}

float MeshRenderer::ResolveFloat(int slot, int id) const {
    const ShaderProperty* p = ResolveProperty(slot, id);
    // The property's kind is not checked; a colour read as a float yields its red component.
    return p ? p->value.x : 0.0f;
}
glm::vec4 MeshRenderer::ResolveColor(int slot, int id) const {
    const ShaderProperty* p = ResolveProperty(slot, id);
    return p ? p->value : glm::vec4(1.0f);
}
glm::vec4 MeshRenderer::ResolveVector(int slot, int id) const {
    const ShaderProperty* p = ResolveProperty(slot, id);
    return p ? p->value : glm::vec4(0.0f);
}
const Texture* MeshRenderer::ResolveTexture(int slot, int id) const {
    const ShaderProperty* p = ResolveProperty(slot, id);
    return p ? p->texture.Get() : nullptr;
}

void MeshRenderer::OnCopiedFrom(const Component& original) {
    const auto& source = static_cast<const MeshRenderer&>(original);
    _block = source._block;
    _hasBlock = source._hasBlock;
    _slotBlocks = source._slotBlocks;
    _instances.clear();
    // Taken from the source rather than from the list, so a renderer with no slots that has made
    // its copies still counts as having done so.
    _instancesMade = source._instancesMade;
    for (auto& m : source._instances) {
        // The copies are held by unique pointers, so each one is cloned and later edits to one
        // renderer's materials do not reach the other.
        _instances.push_back(m ? m->Clone() : nullptr);
    }
}

CLEARWAY_REGISTER(MeshRenderer);

} // namespace engine
