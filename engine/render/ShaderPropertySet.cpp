/*
 * Stores shader properties in a flat list searched by integer id. Setters go through Slot, which
 * reuses or adds an entry and so keeps ids unique; getters go through Find and supply a default
 * when the id is absent.
 */
#include "engine/render/Material.h"

#include "engine/render/Texture.h"

namespace engine {

ShaderProperty& ShaderPropertySet::Slot(int id, ShaderProperty::Kind kind) {
    for (auto& p : _properties) {
        if (p.id == id) {
            // Setting an id again with another type converts the entry in place; the fields the
            // new setter does not write keep their old contents.
            p.kind = kind;
            return p;
        }
    }
    ShaderProperty& p = _properties.emplace_back();
    p.id = id;
    p.kind = kind;
    return p;
}

void ShaderPropertySet::SetFloat(int id, float value) {
    Slot(id, ShaderProperty::Kind::Float).value = glm::vec4(value, 0, 0, 0);
}
void ShaderPropertySet::SetColor(int id, const glm::vec4& value) {
    Slot(id, ShaderProperty::Kind::Color).value = value;
}
void ShaderPropertySet::SetVector(int id, const glm::vec4& value) {
    Slot(id, ShaderProperty::Kind::Vector).value = value;
}
void ShaderPropertySet::SetTexture(int id, const Texture* texture) {
    Slot(id, ShaderProperty::Kind::Texture).texture.Reset(texture);
}

const ShaderProperty* ShaderPropertySet::Find(int id) const {
    for (auto& p : _properties) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

float ShaderPropertySet::GetFloat(int id) const {
    const ShaderProperty* p = Find(id);
    // Getters do not compare kinds: a float of 2 read through GetColor gives (2, 0, 0, 0).
    return p ? p->value.x : 0.0f;
}
glm::vec4 ShaderPropertySet::GetColor(int id) const {
    const ShaderProperty* p = Find(id);
    return p ? p->value : glm::vec4(1.0f);
}
glm::vec4 ShaderPropertySet::GetVector(int id) const {
    const ShaderProperty* p = Find(id);
    return p ? p->value : glm::vec4(0.0f);
}
const Texture* ShaderPropertySet::GetTexture(int id) const {
    const ShaderProperty* p = Find(id);
    return p ? p->texture.Get() : nullptr;
}

} // namespace engine
