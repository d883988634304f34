#pragma once

#include "engine/render/Material.h"

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

/// A set of shader property overrides (float, colour, vector, texture by id) that a renderer
/// applies on top of its materials without changing them. Renderers copy a block when it is set,
/// so one block can be filled and applied to many renderers.
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value);
    void SetColor(int id, const glm::vec4& value);
    void SetVector(int id, const glm::vec4& value);
    void SetTexture(int id, const Texture* texture);
    void SetFloat(std::string_view name, float value) { SetFloat(Material::PropertyToId(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) {
        SetColor(Material::PropertyToId(name), value);
    }
    void SetVector(std::string_view name, const glm::vec4& value) {
        SetVector(Material::PropertyToId(name), value);
    }
    void SetTexture(std::string_view name, const Texture* texture) {
        SetTexture(Material::PropertyToId(name), texture);
    }

    /// Values (0, white, zero, null when the block does not hold the property).
    float GetFloat(int id) const;
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetVector(int id) const;
    const Texture* GetTexture(int id) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    /// The override with that id, or null.
    const ShaderProperty* Find(int id) const;

    /// Removes every override (keeps the storage, so refilling allocates nothing).
    void Clear() { _properties.clear(); }
    bool IsEmpty() const { return _properties.empty(); }
    /// Overrides in the order they were first set.
    const std::vector<ShaderProperty>& Properties() const { return _properties; }

private:
    ShaderProperty& Slot(int id, ShaderProperty::Kind kind);
    std::vector<ShaderProperty> _properties;
};

} // namespace engine
