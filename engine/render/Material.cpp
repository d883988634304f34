/*
 * Turns a material's authored property lists into values stored by numeric id, and keeps the
 * process-wide table that pairs names with ids. Content fills the four lists through the fields
 * named in Reflect; OnLoaded then checks the shader and the entries, and passes each accepted one
 * to the matching setter, which gets its id from PropertyToId. The two shader tables are fixed and
 * matched by exact, case-sensitive name.
 */
#include "engine/render/Material.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <fmt/core.h>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {
/// The process-wide id table; names are never removed, so ids stay stable for the whole run.
struct PropertyIdTable {
    // The two containers are inverses: names[ids[s]] equals s for a registered name, so both must
    // grow together.
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""}; // id 0 is "no property"
};
// A function-local static is built on first use, so a constant initialised in another source file
// can ask for an id before this file's globals exist.
PropertyIdTable& IdTable() {
    static PropertyIdTable table;
    return table;
}
} // namespace

void MaterialFloatValue::Reflect(TypeBuilder<MaterialFloatValue>& t) {
    t.Field("name", &MaterialFloatValue::name);
    t.Field("value", &MaterialFloatValue::value);
}
void MaterialVectorValue::Reflect(TypeBuilder<MaterialVectorValue>& t) {
    t.Field("name", &MaterialVectorValue::name);
    t.Field("value", &MaterialVectorValue::value);
}
void MaterialTextureValue::Reflect(TypeBuilder<MaterialTextureValue>& t) {
    t.Field("name", &MaterialTextureValue::name);
    t.Field("value", &MaterialTextureValue::value);
}

// These strings also appear in the paths of OnLoaded's error messages, such as /_floats/0/name, so
// a renamed field must change in both places.
void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("_shader", &Material::_shader);
    t.Field("_floats", &Material::_floats);
    t.Field("_colors", &Material::_colors);
    t.Field("_vectors", &Material::_vectors);
    t.Field("_textures", &Material::_textures);
}

int Material::PropertyToId(std::string_view name) {
    auto& table = IdTable();
    std::string key(name);
    if (auto it = table.ids.find(key); it != table.ids.end()) {
        return it->second;
    }
    // The next free index becomes the id: with only the empty entry present, the first name gets
    // 1. The name is copied into the vector first because the following line moves it away.
    int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(std::move(key), id);
    return id;
}

// Zero, negative and too large ids share the empty entry. The result refers into the vector, so it
// holds only until PropertyToId adds another name.
const std::string& Material::IdToName(int id) {
    auto& table = IdTable();
    if (id <= 0 || id >= static_cast<int>(table.names.size())) {
        return table.names[0];
    }
    return table.names[id];
}

const std::vector<std::string>& Material::KnownShaders() {
    static const std::vector<std::string> shaders{"Lit",        "UnlitTransparent", "ScrollingTexture", "UI",
                                                  "UIProgress", "UIDissolve",       "VerticalFog"};
    return shaders;
}

const std::vector<std::string>& Material::ShaderProperties(std::string_view shader) {
    // What GlSceneRenderer reads for each shader; keep the two in step.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table{
        {"Lit", {"_BaseColor", "_AlbedoColor", "_AlbedoMap", "_MainTex", "_EmissionColor"}},
        {"UnlitTransparent",
         {"_BaseColor", "_AlbedoColor", "_AlbedoMap", "_MainTex", "_Color", "_Intensity"}},
        {"ScrollingTexture",
         {"_BaseColor", "_AlbedoColor", "_AlbedoMap", "_MainTex", "_Speed", "_BaseAlpha"}},
        {"UI", {"_Color", "_MainTex"}},
        {"UIProgress", {"_Color", "_MainTex", "_Progress"}},
        {"UIDissolve", {"_Color", "_MainTex", "_DissolveAmount"}},
        {"VerticalFog", {"_Color", "_Intensity", "_FogHeight"}},
    };
    static const std::vector<std::string> none;
    for (const auto& [name, properties] : table) {
        if (name == shader) {
            return properties;
        }
    }
    return none;
}

bool Material::ShaderHasProperty(std::string_view shader, std::string_view name) {
    const auto& properties = ShaderProperties(shader);
    return std::find(properties.begin(), properties.end(), name) != properties.end();
}

// Copies the values already held by id; the authored lists stay empty in the copy, and OnLoaded is
// not run on it.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->SetAssetIdentity(AssetPath(), AssetName() + " (Instance)");
    copy->_shader = _shader;
    copy->_properties = _properties;
    return copy;
}

bool Material::OnLoaded(std::string& error) {
    const auto& shaders = KnownShaders();
    if (std::find(shaders.begin(), shaders.end(), _shader) == shaders.end()) {
        std::string list;
        for (auto& s : shaders) {
            list += (list.empty() ? "" : ", ") + s;
        }
        error = fmt::format("/_shader: unknown shader '{}' (one of {})", _shader, list);
        return false;
    }
    // A shader reads a handful of properties; the limit also keeps setting them linear.
    constexpr size_t MAX_PROPERTIES = 256;
    // One set covers all four lists, because values are looked up by id alone: _Color under both
    // _floats and _colors is an error. Its views point into the authored names, which stay
    // unchanged while the set is in use.
    std::unordered_set<std::string_view> seen;
    auto claim = [&](const std::string& name, const char* list, size_t index) {
        if (name.empty()) {
            error = fmt::format("/{}/{}/name: a property needs a name", list, index);
            return false;
        }
        if (seen.size() >= MAX_PROPERTIES) {
            error = fmt::format("/{}/{}: a material has at most {} properties", list, index, MAX_PROPERTIES);
            return false;
        }
        if (!seen.insert(name).second) {
            error = fmt::format("/{}/{}/name: property '{}' is set twice", list, index, name);
            return false;
        }
        return true;
    };
    // Values are set as the entries are checked, so a failure in a later list leaves the earlier
    // values in place.
    for (size_t i = 0; i < _floats.size(); ++i) {
        if (!claim(_floats[i].name, "_floats", i)) {
            return false;
        }
        SetFloat(_floats[i].name, _floats[i].value);
    }
    for (size_t i = 0; i < _colors.size(); ++i) {
        if (!claim(_colors[i].name, "_colors", i)) {
            return false;
        }
        SetColor(_colors[i].name, _colors[i].value);
    }
    for (size_t i = 0; i < _vectors.size(); ++i) {
        if (!claim(_vectors[i].name, "_vectors", i)) {
            return false;
        }
        SetVector(_vectors[i].name, _vectors[i].value);
    }
    for (size_t i = 0; i < _textures.size(); ++i) {
        if (!claim(_textures[i].name, "_textures", i)) {
            return false;
        }
        SetTexture(_textures[i].name, _textures[i].value.Get());
    }
    return true;
}

CLEARWAY_REGISTER(MaterialFloatValue);
CLEARWAY_REGISTER(MaterialVectorValue);
CLEARWAY_REGISTER(MaterialTextureValue);
CLEARWAY_REGISTER(Material);

} // namespace engine
