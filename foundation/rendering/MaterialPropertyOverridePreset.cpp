/*
 * Checks a reusable set of shader values as it loads and prepares it for use by override entries.
 * An unknown shader name fails the load, while a property the shader lacks only produces a
 * warning.
 */
#include "foundation/rendering/MaterialPropertyOverridePreset.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <fmt/core.h>

namespace tools {

bool MaterialPropertyOverridePreset::OnLoaded(std::string& error) {
    const auto& shaders = engine::Material::KnownShaders();
    // An empty shader name is accepted and skips the check; CollectLoadWarnings then has nothing
    // to compare against and returns early.
    if (!_shader.empty() && std::find(shaders.begin(), shaders.end(), _shader) == shaders.end()) {
        std::string list;
        for (const std::string& s : shaders) {
            // The separator is added only once the list has content, so shaders A and B give "A,
            // B".
            list += (list.empty() ? "" : ", ") + s;
        }
        error = fmt::format("/_shader: unknown shader '{}' (one of {})", _shader, list);
        return false;
    }
    for (const ShaderPropertyValue& value : _propertyOverrides) {
        value.PropertyId(); // looked up now, so that applying the preset never allocates
    }
    return true;
}

void MaterialPropertyOverridePreset::CollectLoadWarnings(std::vector<std::string>& warnings) const {
    if (_shader.empty()) {
        return;
    }
    for (size_t i = 0; i < _propertyOverrides.size(); ++i) {
        const std::string& name = _propertyOverrides[i].propertyName;
        // The loop goes on after a mismatch, so one load reports every wrong name, each with its
        // position in the list.
        if (!engine::Material::ShaderHasProperty(_shader, name)) {
            warnings.push_back(fmt::format("/_propertyOverrides/{}/propertyName: shader '{}' has no property "
                                           "'{}'; this value changes nothing (the others apply)",
                                           i, _shader, name));
        }
    }
}

void MaterialPropertyOverridePreset::Reflect(engine::TypeBuilder<MaterialPropertyOverridePreset>& t) {
    t.Field("_shader", &MaterialPropertyOverridePreset::_shader);
    t.Field("_propertyOverrides", &MaterialPropertyOverridePreset::_propertyOverrides);
}

CLEARWAY_REGISTER(MaterialPropertyOverridePreset);

} // namespace tools
