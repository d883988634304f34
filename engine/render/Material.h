#pragma once

#include "engine/content/DataAsset.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

/// A shader and its property values, loaded as an asset (`"type": "Material"`). Shader properties
/// are addressed by name ("_BaseColor") or by the id PropertyToId gives for that name.
class Material : public DataAsset {
public:
    /// The id of a shader property name; the same name always gives the same id.
    static int PropertyToId(std::string_view name);
    /// The name of an id ("" if unknown).
    static const std::string& IdToName(int id);

    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    void SetFloat(int id, float value);
    void SetColor(int id, const glm::vec4& value);
    void SetVector(int id, const glm::vec4& value);
    void SetTexture(int id, const Texture* texture);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyToId(name), value); }

    /// Values (the fallback when unset: 0, white, zero, null).
    float GetFloat(int id) const;
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetVector(int id) const;
    const Texture* GetTexture(int id) const;
    bool HasProperty(int id) const;

    /// Properties in the order they were first set.
    struct Property {
        enum class Kind { Float, Color, Vector, Texture } kind = Kind::Float;
        int id = 0;
        glm::vec4 value{0.0f};
        const Texture* texture = nullptr;
    };
    const std::vector<Property>& Properties() const { return _properties; }

protected:
    std::string _shader = "Lit";
    std::vector<Property> _properties;
};

} // namespace engine
