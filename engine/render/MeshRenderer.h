#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <memory>
#include <vector>

namespace engine {

class Material;
class Texture;
template <class C> class TypeBuilder;

/// Draws the mesh of the MeshFilter on the same object with one material per submesh slot.
///
/// Materials come in two kinds: the shared assets in `_materials`, and the renderer's own copies
/// (GetInstanceMaterials) made on first request, owned by the renderer and independent of the
/// shared assets. Property blocks override material values without copying materials: one for
/// the whole renderer and one per slot. A value resolves as slot block, then renderer block, then
/// the slot's material (its own copy when there is one).
class MeshRenderer : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    /// The shared materials, one per slot (entries may be empty).
    const std::vector<Ref<Material>>& GetMaterials() const { return _materials; }
    /// Replaces the shared materials; the renderer's own copies are dropped.
    void SetMaterials(std::vector<Ref<Material>> materials);
    int MaterialCount() const { return static_cast<int>(_materials.size()); }
    /// The shared material of a slot, or null.
    Material* GetSharedMaterial(int slot = 0) const;

    /// The renderer's own copies of its materials, made on the first call (a copy per slot; an
    /// empty slot stays null). From then on they are drawn instead of the shared ones.
    const std::vector<std::unique_ptr<Material>>& GetInstanceMaterials();
    /// The renderer's own copy of one slot's material (made with the others on first use), or
    /// null for an empty or out-of-range slot.
    Material* GetInstanceMaterial(int slot = 0);
    bool HasInstanceMaterials() const { return _instancesMade; }
    /// What the slot draws with: its own copy when made, else the shared material (or null).
    const Material* RenderMaterial(int slot) const;

    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool on) { _castShadows = on; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool on) { _receiveShadows = on; }

    /// Copies `block` as the renderer-wide overrides (an empty block removes them).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    /// Copies `block` as the overrides of one material slot (an empty block removes them). A
    /// negative slot, or one past MAX_SLOTS, is refused with a warning.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int slot);
    /// Copies the renderer-wide overrides into `block` (cleared when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    /// Copies one slot's overrides into `block` (cleared when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& block, int slot) const;
    /// True when the renderer or any slot has overrides.
    bool HasPropertyBlock() const;
    /// True when that slot has its own overrides.
    bool HasPropertyBlock(int slot) const;

    /// The value the slot draws with for a property: slot block, then renderer block, then the
    /// slot's material; null when none of them has it.
    const ShaderProperty* ResolveProperty(int slot, int id) const;
    /// Typed forms with the material fallbacks (0, white, zero, null).
    float ResolveFloat(int slot, int id) const;
    glm::vec4 ResolveColor(int slot, int id) const;
    glm::vec4 ResolveVector(int slot, int id) const;
    const Texture* ResolveTexture(int slot, int id) const;

    /// A copy keeps the original's property blocks and gets its own copies of the original's own
    /// materials, so an instantiated object looks like its template.
    void OnCopiedFrom(const Component& original) override;

    /// Slots a property block may address.
    static constexpr int MAX_SLOTS = 64;

private:
    struct SlotBlock {
        MaterialPropertyBlock block;
        bool set = false;
    };
    void MakeInstances();

    std::vector<Ref<Material>> _materials;
    bool _castShadows = true;
    bool _receiveShadows = true;

    MaterialPropertyBlock _block;
    bool _hasBlock = false;
    std::vector<SlotBlock> _slotBlocks;
    std::vector<std::unique_ptr<Material>> _instances;
    bool _instancesMade = false;
};

} // namespace engine
