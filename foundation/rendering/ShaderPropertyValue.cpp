/*
 * Turns named, typed shader values into writes on a material property block. ApplyOverrides hands
 * each list entry to WriteTo, which picks the value field by type and asks PropertyId for the
 * numeric id. That id is cached in the value itself, so applying the same list again needs no new
 * name lookup.
 */
#include "foundation/rendering/ShaderPropertyValue.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture.h"

namespace tools {

int ShaderPropertyValue::PropertyId() const {
    // The cached id holds only while _idName equals the current name, so changing propertyName
    // leads to a fresh lookup on the next use. An id of 0 counts as not looked up yet.
    if (_id == 0 || _idName != propertyName) {
        _id = engine::Material::PropertyToId(propertyName);
        _idName = propertyName;
    }
    return _id;
}

void ShaderPropertyValue::WriteTo(engine::MaterialPropertyBlock& block) const {
    switch (type) {
    case ShaderPropertyType::Color:
        block.SetColor(PropertyId(), colorValue);
        break;
    case ShaderPropertyType::Vector:
        block.SetVector(PropertyId(), vectorValue);
        break;
    case ShaderPropertyType::Float:
    case ShaderPropertyType::Range:
        block.SetFloat(PropertyId(), floatValue);
        break;
    case ShaderPropertyType::TexEnv:
        // With an empty reference the block is left untouched, so a texture written by an earlier
        // entry of the same name also stays.
        if (const engine::Texture* texture = textureValue.Get()) {
            block.SetTexture(PropertyId(), texture);
        }
        break;
    }
}

void ShaderPropertyValue::ApplyOverrides(engine::MaterialPropertyBlock& block,
                                         std::span<const ShaderPropertyValue> values) {
    for (const ShaderPropertyValue& value : values) {
        value.WriteTo(block);
    }
}

void ShaderPropertyValue::Reflect(engine::TypeBuilder<ShaderPropertyValue>& t) {
    t.Field("propertyName", &ShaderPropertyValue::propertyName);
    t.Field("type", &ShaderPropertyValue::type);
    t.Field("colorValue", &ShaderPropertyValue::colorValue);
    t.Field("floatValue", &ShaderPropertyValue::floatValue);
    t.Field("vectorValue", &ShaderPropertyValue::vectorValue);
    t.Field("textureValue", &ShaderPropertyValue::textureValue);
}

CLEARWAY_REGISTER(ShaderPropertyValue);

} // namespace tools
