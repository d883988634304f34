/*
 * Answers two questions for the scene being edited: what a reference field may point to, and what
 * a prefab says beneath an instance's override. Both read prefab files through one cache, filled
 * on first use, and the asset choices come from a single walk of the assets folder. Refresh drops
 * all of it, so changes on disk show only after that call, and pointers or references handed out
 * earlier must not be used past it. Object paths are built from the same naming rule wherever a
 * name is listed or looked up.
 */
#include "document/InspectorModel.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace edit {
namespace fs = std::filesystem;

namespace {

// Prefabs nest a few levels at most; the bound only stops a prefab that (wrongly) contains itself.
constexpr int MAX_DEPTH = 8;

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // above 127 may have as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string Stem(const std::string& prefab) {
    std::string stem = fs::path(prefab).filename().string();
    // The longer ending goes first: "cars/Van.prefab.json" becomes "Van", where ".json" first
    // would leave "Van.prefab". A name that is nothing but the ending is kept, so the stem does
    // not become empty.
    for (std::string_view ext : {".prefab.json", ".json"}) {
        if (EndsWith(stem, ext) && stem.size() > ext.size()) {
            stem.resize(stem.size() - ext.size());
        }
    }
    return stem;
}

// An object's own name wins, then its prefab's stem, then a fixed fallback. Listed paths and the
// lookup in ChildNamed both rely on this, so a change here changes which paths resolve.
std::string NameIn(const EditValue& object) {
    if (const EditValue* name = object.Find("name"); name && name->IsString()) {
        return name->AsString();
    }
    if (const EditValue* prefab = object.Find("prefab"); prefab && prefab->IsString()) {
        return Stem(prefab->AsString());
    }
    return "GameObject";
}

const EditValue* ChildNamed(const EditValue& object, const std::string& name) {
    const EditValue* children = object.Find("children");
    if (!children || !children->IsArray()) {
        return nullptr;
    }
    // With several children of one name, the first in file order is the one found.
    for (size_t i = 0; i < children->Size(); ++i) {
        if (NameIn(children->At(i)) == name) {
            return &children->At(i);
        }
    }
    return nullptr;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A prefab file's value may span lines in its own layout; beside an override it reads on one.
std::string OneLine(const std::string& text) {
    // White space outside strings is only remembered, and written as a single blank once the next
    // character shows it is wanted. An array laid out as "[", "1,", "2", "]" on four lines becomes
    // "[1, 2]".
    std::string out;
    bool inString = false;
    bool space = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            out += c;
            // The character after a backslash is copied along with it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty() && out.back() != '[' && out.back() != '{' && c != ']' && c != '}') {
            out += ' ';
        }
        space = false;
        out += c;
        inString = c == '"';
    }
    return out;
}

// The filter must already be in lower case; only the label is lowered here. An empty filter
// matches every label.
bool Matches(const std::string& label, const std::string& lowerFilter) {
    return lowerFilter.empty() || Lower(label).find(lowerFilter) != std::string::npos;
}

} // namespace

// Works from the field's description: a text starting with "reference to " names the target type
// after it, and other fields get the default Picker. A target that is not registered counts as an
// object reference, which Choices relies on for interfaces.
Picker PickerFor(const engine::FieldInfo& field) {
    static const std::string REF = "reference to ";
    std::string type = field.access->Describe();
    if (type.compare(0, REF.size(), REF) != 0) {
        return {};
    }
    type.erase(0, REF.size());
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
    if (info && info->kind == engine::TypeKind::Asset) {
        return {PickFrom::Asset, type};
    }
    return {PickFrom::Object, type};
}

Picker PickerForKey(std::string_view key) {
    size_t colon = key.find(':');
    // Takes keys with or without an object path: "Body/Wheel:Collider.radius" and
    // "Collider.radius" both look up the field "radius" of "Collider".
    std::string_view typeField = colon == std::string_view::npos ? key : key.substr(colon + 1);
    size_t dot = typeField.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(typeField.substr(0, dot));
    const engine::FieldInfo* field = info ? info->FindField(typeField.substr(dot + 1)) : nullptr;
    return field ? PickerFor(*field) : Picker{};
}

InspectorModel::InspectorModel(const SceneEditor& editor) : _editor(editor) {}

// The listed flag has to fall with the lists, or AssetFiles would go on returning them empty.
void InspectorModel::Refresh() {
    _prefabs.clear();
    _assets.clear();
    _prefabFiles.clear();
    _listed = false;
}

const EditValue* InspectorModel::Prefab(const std::string& prefab) const {
    // Both spellings share one cache entry: the 12 characters of ".prefab.json" are cut here and
    // added back for reading.
    std::string path = EndsWith(prefab, ".prefab.json") ? prefab.substr(0, prefab.size() - 12) : prefab;
    auto it = _prefabs.find(path);
    if (it == _prefabs.end()) {
        EditValue parsed;
        std::string text = ReadText(fs::path(_editor.Document().AssetsDir()) / (path + ".prefab.json"));
        try {
            // A missing or empty file is cached as null too, so it is not read again until
            // Refresh.
            parsed = text.empty() ? EditValue::Null() : EditValue::Parse(text);
        } catch (const JsonSyntaxError&) {
            // A prefab that does not parse offers nothing here; the findings name its error.
            parsed = EditValue::Null();
        }
        it = _prefabs.emplace(path, std::move(parsed)).first;
    }
    return it->second.IsObject() ? &it->second : nullptr;
}

// Gathers the object's own component types, then those of its prefab's root, and so on down the
// nesting. A type may appear more than once, which does no harm to the search in Choices.
void InspectorModel::CollectComponents(const EditValue& object, int depth,
                                       std::vector<std::string>& types) const {
    if (const EditValue* components = object.Find("components"); components && components->IsArray()) {
        for (size_t i = 0; i < components->Size(); ++i) {
            if (const EditValue* type = components->At(i).Find("type"); type && type->IsString()) {
                types.push_back(type->AsString());
            }
        }
    }
    const EditValue* prefab = object.Find("prefab");
    if (prefab && prefab->IsString() && depth < MAX_DEPTH) {
        if (const EditValue* root = Prefab(prefab->AsString())) {
            CollectComponents(*root, depth + 1, types);
        }
    }
}

void InspectorModel::CollectObjects(const EditValue& object, const std::string& path, int depth,
                                    std::vector<Target>& out) const {
    if (depth > MAX_DEPTH) {
        return;
    }
    Target target{path, {}};
    // Prefab nesting is counted from 0 here, apart from how deep the object lies in the tree.
    CollectComponents(object, 0, target.types);
    out.push_back(std::move(target));
    auto children = [&](const EditValue& owner) {
        if (const EditValue* list = owner.Find("children"); list && list->IsArray()) {
            for (size_t i = 0; i < list->Size(); ++i) {
                CollectObjects(list->At(i), path + "/" + NameIn(list->At(i)), depth + 1, out);
            }
        }
    };
    // An instance's objects are the prefab's (nested prefabs included) and any added in the scene.
    const EditValue* o = &object;
    // Each prefab root in the chain stands for the instance itself, so its children go directly
    // under the instance's path: "Van" with a prefab child "Wheel" gives "Van/Wheel". Children
    // added in the scene come before the prefab's.
    for (int nesting = 0; o && nesting < MAX_DEPTH; ++nesting) {
        children(*o);
        const EditValue* prefab = o->Find("prefab");
        o = prefab && prefab->IsString() ? Prefab(prefab->AsString()) : nullptr;
    }
}

const std::vector<std::pair<std::string, std::string>>& InspectorModel::AssetFiles() const {
    if (_listed) {
        return _assets;
    }
    // Set before the walk, so a folder that cannot be read is not tried again on every call.
    _listed = true;
    fs::path root = _editor.Document().AssetsDir();
    std::error_code ec;
    // The error code forms end the walk on a failure where the plain ones would throw.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (EndsWith(rel, ".prefab.json")) {
            _prefabFiles.push_back(rel.substr(0, rel.size() - 12));
        } else if (EndsWith(rel, ".asset.json")) {
            std::string type;
            try {
                EditValue asset = EditValue::Parse(ReadText(it->path()));
                if (const EditValue* t = asset.IsObject() ? asset.Find("type") : nullptr;
                    t && t->IsString()) {
                    type = t->AsString();
                }
            } catch (const JsonSyntaxError&) {
                // Listed without a type: it fits no picker, and the validator names its error.
            }
            // 11 is the length of ".asset.json"; references name the asset without it.
            _assets.emplace_back(rel.substr(0, rel.size() - 11), type);
        }
    }
    // Directory order is unspecified, so sorting keeps the choices in a steady order.
    std::sort(_assets.begin(), _assets.end());
    std::sort(_prefabFiles.begin(), _prefabFiles.end());
    return _assets;
}

const std::vector<std::string>& InspectorModel::PrefabFiles() const {
    // The one walk fills both lists, so it must have run before the prefab list is returned.
    AssetFiles();
    return _prefabFiles;
}

std::vector<Choice> InspectorModel::Choices(const Picker& picker, std::string_view filter) const {
    std::vector<Choice> out;
    std::string lowerFilter = Lower(filter);
    const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    const engine::TypeInfo* wanted = registry.Find(picker.type);
    if (picker.from == PickFrom::Asset) {
        for (const auto& [path, type] : AssetFiles()) {
            const engine::TypeInfo* info = registry.Find(type);
            // IsA lets assets of derived types through as well. If the wanted type is not
            // registered, no asset is offered.
            if (info && wanted && info->IsA(*wanted) && Matches(path, lowerFilter)) {
                // The second part is the JSON text for the field: "cars/Fast" gives {"asset":
                // "cars/Fast"}.
                out.push_back({path, "{\"asset\": " + QuoteString(path) + "}"});
            }
        }
        return out;
    }
    if (picker.from != PickFrom::Object) {
        return out;
    }
    // A reference to an interface (not registered) or to GameObject takes any object; one to a
    // component takes the objects that carry it.
    bool anyObject = picker.type == "GameObject" || !wanted || wanted->kind != engine::TypeKind::Component;
    std::vector<Target> targets;
    if (const EditValue* roots = _editor.Document().Root().Find("objects"); roots && roots->IsArray()) {
        // Paths start at the name of a root object, with nothing before it.
        for (size_t i = 0; i < roots->Size(); ++i) {
            CollectObjects(roots->At(i), NameIn(roots->At(i)), 0, targets);
        }
    }
    for (const Target& t : targets) {
        bool fits = anyObject || std::any_of(t.types.begin(), t.types.end(), [&](const std::string& type) {
                        const engine::TypeInfo* info = registry.Find(type);
                        return info && info->IsA(*wanted);
                    });
        if (fits && Matches(t.path, lowerFilter)) {
            out.push_back({t.path, "{\"ref\": " + QuoteString(t.path) + "}"});
        }
    }
    // A GameObject field may also name a prefab file. These follow the scene's objects and are
    // written as an asset, not a ref.
    if (picker.type == "GameObject") {
        for (const std::string& prefab : PrefabFiles()) {
            if (Matches(prefab, lowerFilter)) {
                out.push_back({prefab, "{\"asset\": " + QuoteString(prefab) + "}"});
            }
        }
    }
    return out;
}

const EditValue* InspectorModel::PrefabValue(const std::string& prefab, const std::string& key) const {
    size_t colon = key.find(':');
    // The dot is searched from the colon on, since object names may hold dots:
    // "Lamp.01:Light.range" splits into "Lamp.01", "Light" and "range".
    size_t dot = key.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos) {
        return nullptr;
    }
    std::string childPath = key.substr(0, colon);
    std::string type = key.substr(colon + 1, dot - colon - 1);
    std::string field = key.substr(dot + 1);
    const EditValue* node = Prefab(prefab);
    // Each round handles one prefab level, outermost first, so an outer override hides what the
    // nested prefab says. The bound ends the search when a prefab contains itself.
    for (int depth = 0; node && depth < MAX_DEPTH; ++depth) {
        // Walk down the names while they are the prefab's own objects; a nested instance on the
        // way answers with its overrides first, then its prefab.
        while (!childPath.empty()) {
            size_t slash = childPath.find('/');
            std::string first = childPath.substr(0, slash);
            const EditValue* child = ChildNamed(*node, first);
            if (!child) {
                break;
            }
            node = child;
            childPath = slash == std::string::npos ? "" : childPath.substr(slash + 1);
            // The rest of the path may lie inside this instance's prefab, and its overrides are
            // keyed from here, so the walk must pause.
            if (node->Find("prefab")) {
                break;
            }
        }
        // Keys are relative to the node reached. For "Body/Wheel:Collider.radius" with "Body" a
        // nested instance, its overrides are asked for "Wheel:Collider.radius"; with the path used
        // up, the key starts with the colon.
        std::string rest = childPath + ":" + type + "." + field;
        if (const EditValue* set = node->Find("set"); set && set->IsObject()) {
            if (const EditValue* v = set->Find(rest)) {
                return v;
            }
        }
        // A node's components only count when the whole path is walked; otherwise they belong to a
        // parent of the object meant.
        if (childPath.empty()) {
            if (const EditValue* components = node->Find("components"); components && components->IsArray()) {
                for (size_t i = 0; i < components->Size(); ++i) {
                    const EditValue* t = components->At(i).Find("type");
                    if (t && t->IsString() && t->AsString() == type) {
                        if (const EditValue* v = components->At(i).Find(field)) {
                            return v;
                        }
                    }
                }
            }
        }
        // Not found at this level: go on in the nested prefab with the path still left. A node
        // without a prefab ends the search.
        const EditValue* nested = node->Find("prefab");
        if (!nested || !nested->IsString()) {
            return nullptr;
        }
        node = Prefab(nested->AsString());
    }
    return nullptr;
}

// Gives one row for each entry in the instance's "set", in the document's order. An object without
// a prefab or without overrides gives no rows.
std::vector<OverrideRow> InspectorModel::OverridesOf(const std::string& object) const {
    std::vector<OverrideRow> rows;
    const EditValue& o = _editor.ObjectAt(object);
    const EditValue* prefab = o.Find("prefab");
    const EditValue* set = o.Find("set");
    if (!prefab || !prefab->IsString() || !set || !set->IsObject()) {
        return rows;
    }
    for (size_t i = 0; i < set->Size(); ++i) {
        OverrideRow row{set->KeyAt(i), OneLine(set->At(i).Write()), "", false};
        // The search starts in the prefab, not at the scene object, so it finds the value beneath
        // the override and not the override itself. When nothing is found, prefabSets stays false.
        if (const EditValue* own = PrefabValue(prefab->AsString(), row.key)) {
            row.prefabValue = OneLine(own->Write());
            row.prefabSets = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace edit
