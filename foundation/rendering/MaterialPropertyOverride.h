#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "foundation/rendering/EditTimeLooks.h"
#include "foundation/rendering/MaterialPropertyOverridePreset.h"
#include "foundation/rendering/ShaderPropertyValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
class Texture;
} // namespace engine

namespace tools {

/// Gives one object its own shader property values without a new material: the values are kept per
/// material of the renderer, can come partly from a preset, and are pushed to the renderer as
/// property blocks — one for the whole renderer when every slot holds the same material, else one
/// per slot. Applies itself on create (and when a scene is previewed); other code reads and changes
/// single values and re-applies.
class MaterialPropertyOverride : public engine::Component, public IEditTimeLooks {
public:
    using ShaderPropertyValue = tools::ShaderPropertyValue;

    /// The overrides of one material of the renderer.
    struct MaterialOverride {
        bool isActive = false;
        /// Authoring-view flag (lists every property of the shader); no effect in play.
        bool canShowAll = false;
        engine::Ref<engine::Material> material;
        /// Names the material by the renderer's slot instead (-1: use `material`): the entry then
        /// applies to whatever material that slot holds when the scene loads.
        int slot = -1;
        std::vector<ShaderPropertyValue> propertyOverrides;
        /// Applied before the entry's own values, so an own value of the same name wins. The
        /// getters and setters reach only the entry's own values.
        engine::Ref<MaterialPropertyOverridePreset> propertyOverridePreset;

        static void Reflect(engine::TypeBuilder<MaterialOverride>& t);
    };

    /// Pushes the current values to the renderer.
    void ApplyMaterialProperties();
    /// Removes the renderer-wide block and every slot's block.
    void ClearMaterialProperties();

    /// A value of entry `materialIndex` (its position in MaterialOverrides, not a renderer slot)
    /// by name; a name the entry does not hold gives (0,0,0,0), the zero vector, 0 or null. An
    /// index outside the list gives the same and logs an error.
    glm::vec4 GetColorValue(std::string_view propertyName, int materialIndex = 0) const;
    glm::vec4 GetVectorValue(std::string_view propertyName, int materialIndex = 0) const;
    float GetFloatValue(std::string_view propertyName, int materialIndex = 0) const;
    const engine::Texture* GetTextureValue(std::string_view propertyName, int materialIndex = 0) const;

    /// Writes a value the entry holds under that name (the setter's field, whatever the value's
    /// type) and re-applies; a name the entry does not hold changes nothing. An index outside the
    /// list logs an error and changes nothing.
    void SetColorProperty(std::string_view propertyName, const glm::vec4& value, int materialIndex = 0);
    void SetVectorProperty(std::string_view propertyName, const glm::vec4& value, int materialIndex = 0);
    void SetFloatProperty(std::string_view propertyName, float value, int materialIndex = 0);
    void SetTextureProperty(std::string_view propertyName, const engine::Texture* value,
                            int materialIndex = 0);

    const std::vector<MaterialOverride>& MaterialOverrides() const { return _materialOverrides; }
    engine::MeshRenderer* Renderer() const { return _renderer.Get(); }

    /// For code that builds an override: replaces the entries and the renderer (then OnCreate or
    /// RebuildLookup + ApplyMaterialProperties).
    void SetMaterialOverrides(std::vector<MaterialOverride> overrides) {
        _materialOverrides = std::move(overrides);
    }
    void SetRenderer(engine::MeshRenderer* renderer) { _renderer.Reset(renderer); }
    /// Resolves entries that name a slot and looks up every property id once, so that applying
    /// allocates nothing.
    void RebuildLookup();

    /// A slot index past the renderer's materials fails the load.
    bool OnValidate(std::string& problem) const override;
    void OnCreate() override;
    void ApplyEditTimeLooks() override;

    static void Reflect(engine::TypeBuilder<MaterialPropertyOverride>& t);

private:
    void FillBlock(const MaterialOverride& entry);
    const MaterialOverride* FindEntry(const engine::Material* material) const;
    ShaderPropertyValue* FindValue(std::string_view propertyName, int materialIndex);
    const ShaderPropertyValue* FindValue(std::string_view propertyName, int materialIndex) const;

    std::vector<MaterialOverride> _materialOverrides;
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::MaterialPropertyBlock _mpb;
    engine::MaterialPropertyBlock _empty;
};

} // namespace tools
