#pragma once

#include "engine/content/DataAsset.h"
#include "foundation/rendering/ShaderPropertyValue.h"

#include <string>
#include <vector>

namespace tools {

/// A reusable set of shader property values for MaterialPropertyOverride entries, made for one
/// shader. Content: `_shader` (a shader name, "" for any) and `_propertyOverrides`.
class MaterialPropertyOverridePreset : public engine::DataAsset {
public:
    const std::string& Shader() const { return _shader; }
    const std::vector<ShaderPropertyValue>& PropertyOverrides() const { return _propertyOverrides; }

    void SetShader(std::string shader) { _shader = std::move(shader); }
    void SetPropertyOverrides(std::vector<ShaderPropertyValue> values) {
        _propertyOverrides = std::move(values);
    }

    /// Refuses a shader the renderer does not have.
    bool OnLoaded(std::string& error) override;
    /// A value naming a property the shader does not read is kept (it does nothing) and reported.
    void CollectLoadWarnings(std::vector<std::string>& warnings) const override;

    static void Reflect(engine::TypeBuilder<MaterialPropertyOverridePreset>& t);

private:
    std::string _shader;
    std::vector<ShaderPropertyValue> _propertyOverrides;
};

} // namespace tools
