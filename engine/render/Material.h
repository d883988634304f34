#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;
template <class C> class TypeBuilder;

/// One authored float property of a material: `{"name": "_Intensity", "value": 2}`.
struct MaterialFloatValue {
    std::string name;
    float value = 0.0f;
    static void Reflect(TypeBuilder<MaterialFloatValue>& t);
};
/// One authored colour or vector property: `{"name": "_BaseColor", "value": [1, 0, 0, 1]}`.
struct MaterialVectorValue {
    std::string name;
    glm::vec4 value{0.0f};
    static void Reflect(TypeBuilder<MaterialVectorValue>& t);
};
/// One authored texture property: `{"name": "_AlbedoMap", "value": {"asset": "textures/road"}}`.
struct MaterialTextureValue {
    std::string name;
    Ref<Texture> value;
    static void Reflect(TypeBuilder<MaterialTextureValue>& t);
};

/// A shader property value: what a Material holds and a MaterialPropertyBlock overrides.
struct ShaderProperty {
    enum class Kind { Float, Color, Vector, Texture } kind = Kind::Float;
    int id = 0;
    glm::vec4 value{0.0f};
    /// Kept as a handle: a texture asset that goes away reads as no texture.
    Ref<const Texture> texture;
};

/// An ordered set of shader property values by id: what a Material holds and what a
/// MaterialPropertyBlock overrides. Ids come from Material::PropertyToId.
class ShaderPropertySet {
public:
    void SetFloat(int id, float value);
    void SetColor(int id, const glm::vec4& value);
    void SetVector(int id, const glm::vec4& value);
    void SetTexture(int id, const Texture* texture);

    /// Values (the fallback when unset: 0, white, zero, null).
    float GetFloat(int id) const;
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetVector(int id) const;
    const Texture* GetTexture(int id) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    /// The property with that id, or null.
    const ShaderProperty* Find(int id) const;

    /// Properties in the order they were first set.
    const std::vector<ShaderProperty>& Properties() const { return _properties; }
    /// Removes every value (keeps the storage, so refilling allocates nothing).
    void Clear() { _properties.clear(); }
    bool IsEmpty() const { return _properties.empty(); }

protected:
    ShaderProperty& Slot(int id, ShaderProperty::Kind kind);
    std::vector<ShaderProperty> _properties;
};

/// A shader and its property values, loaded as an asset (`"type": "Material"`). Shader properties
/// are addressed by name ("_BaseColor") or by the id PropertyToId gives for that name.
///
/// Content: `"_shader"` (one of KnownShaders()), and the property lists `"_floats"`, `"_colors"`,
/// `"_vectors"` and `"_textures"` of `{"name", "value"}` records.
class Material : public DataAsset, public ShaderPropertySet {
public:
    static void Reflect(TypeBuilder<Material>& t);

    /// The id of a shader property name; the same name always gives the same id (ids start at 1,
    /// so 0 never names a property). Not for per-frame use: keep the id in a class constant.
    static int PropertyToId(std::string_view name);
    /// The name of an id ("" if unknown).
    static const std::string& IdToName(int id);
    /// The shader names the renderer provides.
    static const std::vector<std::string>& KnownShaders();
    /// The property names a shader reads (empty for an unknown shader), so that authoring tools
    /// can tell a designer that a value would have no effect.
    static const std::vector<std::string>& ShaderProperties(std::string_view shader);
    /// True when `shader` reads the property `name`.
    static bool ShaderHasProperty(std::string_view shader, std::string_view name);

    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    using ShaderPropertySet::SetColor;
    using ShaderPropertySet::SetFloat;
    using ShaderPropertySet::SetTexture;
    using ShaderPropertySet::SetVector;
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyToId(name), value); }
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyToId(name), value); }
    void SetTexture(std::string_view name, const Texture* texture) {
        SetTexture(PropertyToId(name), texture);
    }
    using Property = ShaderProperty;

    /// A new material with the same shader and values, named "<name> (Instance)"; it belongs to the
    /// caller and changes to it leave this one alone.
    std::unique_ptr<Material> Clone() const;

    bool OnLoaded(std::string& error) override;

protected:
    std::string _shader = "Lit";
    std::vector<MaterialFloatValue> _floats;
    std::vector<MaterialVectorValue> _colors;
    std::vector<MaterialVectorValue> _vectors;
    std::vector<MaterialTextureValue> _textures;
};

} // namespace engine
