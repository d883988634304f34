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
class MaterialPropertyBlock : public ShaderPropertySet {
public:
    using ShaderPropertySet::SetColor;
    using ShaderPropertySet::SetFloat;
    using ShaderPropertySet::SetTexture;
    using ShaderPropertySet::SetVector;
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
};

} // namespace engine
