#pragma once

#include "engine/core/Ref.h"
#include "foundation/rendering/ShaderPropertyType.h"

#include <glm/glm.hpp>
#include <span>
#include <string>

namespace engine {
class MaterialPropertyBlock;
class Texture;
template <class C> class TypeBuilder;
} // namespace engine

namespace tools {

/// One shader property value of an override or a preset: the value field that `type` names is the
/// one written into a property block.
struct ShaderPropertyValue {
    std::string propertyName;
    ShaderPropertyType type = ShaderPropertyType::Color;
    glm::vec4 colorValue{1.0f};
    float floatValue = 0.0f;
    glm::vec4 vectorValue{0.0f};
    engine::Ref<engine::Texture> textureValue;

    /// The property id of `propertyName`, looked up once (the lookup allocates; applying must not).
    int PropertyId() const;

    /// Writes this value into `block` by its type; a texture value without a texture writes nothing,
    /// so the material's own texture stays visible.
    void WriteTo(engine::MaterialPropertyBlock& block) const;
    /// Writes a list of values in order (a later value of the same name replaces an earlier one).
    static void ApplyOverrides(engine::MaterialPropertyBlock& block,
                               std::span<const ShaderPropertyValue> values);

    static void Reflect(engine::TypeBuilder<ShaderPropertyValue>& t);

private:
    mutable int _id = 0;
    mutable std::string _idName; // the name _id was looked up for
};

} // namespace tools
