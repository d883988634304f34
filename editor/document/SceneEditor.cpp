/*
 * Edits a scene as a JSON tree. Changes run through Edit, which copies the root before and after,
 * so Undo and Redo put whole trees back. Objects are named by JSON pointers such as
 * /objects/2/children/0; these count positions, so an insert, a removal or an undo can make a
 * pointer held by the caller mean another object, and Place, AddObject and Reparent return the one
 * to use next. Validate, Save and PoseOnPath work from the document's current text, saved or not.
 */
#include "document/SceneEditor.h"

#include "document/SceneBuild.h"

#include "engine/EngineSubsystems.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/NameSuggestions.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/spline/SplinePath.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace edit {

namespace {

/// Keys an object writes before its transform, in the order the level files write them.
constexpr const char* LEADING_KEYS[] = {"prefab", "name", "tag", "layer", "active"};

// Gives the position just past the last leading key present, whatever order the object has them
// in. With the keys name, tag, components it returns 2; with none of them it returns 0, so a new
// key goes first.
size_t AfterLeadingKeys(const EditValue& object) {
    size_t position = 0;
    for (const char* key : LEADING_KEYS) {
        size_t i = object.IndexOf(key);
        if (i != std::string::npos && i + 1 > position) {
            position = i + 1;
        }
    }
    return position;
}

// Turns prefabs/road/Road.prefab.json, or the same path without its extension, into Road. The
// longer extension is tried first, as .json alone would leave Road.prefab. A name that is nothing
// but the extension is kept, so the stem does not become empty.
std::string PrefabStem(const std::string& prefab) {
    std::string stem = std::filesystem::path(prefab).filename().string();
    for (const char* ext : {".prefab.json", ".json"}) {
        std::string e = ext;
        if (stem.size() > e.size() && stem.compare(stem.size() - e.size(), e.size(), e) == 0) {
            stem.resize(stem.size() - e.size());
        }
    }
    return stem;
}

EditValue Vec3(glm::vec3 v) {
    return EditValue::Vector(&v.x, 3);
}

// Turns a syntax error into an EditError that names what was being set. Callers parse before they
// call Edit, so bad JSON leaves neither a change nor an undo step.
EditValue ParseValue(const std::string& json, const std::string& what) {
    try {
        return EditValue::Parse(json);
    } catch (const JsonSyntaxError& e) {
        throw EditError(fmt::format("{}: the value '{}' is not JSON: {}", what, json, e.what()));
    }
}

std::vector<std::string> TypeNames(engine::TypeKind kind) {
    std::vector<std::string> names;
    for (const auto& t : engine::TypeRegistry::Instance().All()) {
        if (t->kind == kind) {
            names.push_back(t->name);
        }
    }
    return names;
}

/// Checks `Type.field` against the type registry, with the closest names when it is unknown.
void CheckField(const std::string& type, const std::string& field, const std::string& target) {
    // Transform and GameObject are checked against fixed names because the lookup below accepts
    // only types registered as components.
    if (type == "Transform") {
        if (field != "position" && field != "rotation" && field != "scale") {
            throw EditError(fmt::format(
                "'{}': Transform has no property '{}' (use position, rotation, scale)", target, field));
        }
        return;
    }
    if (type == "GameObject") {
        if (field != "active" && field != "layer" && field != "tag") {
            throw EditError(
                fmt::format("'{}': GameObject has no property '{}' (use active, layer, tag)", target, field));
        }
        return;
    }
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
    if (!info || info->kind != engine::TypeKind::Component) {
        throw EditError(fmt::format("'{}': unknown component type '{}' (closest: {})", target, type,
                                    engine::ClosestNames(type, TypeNames(engine::TypeKind::Component))));
    }
    // The names offered come from ForEachField, and ClosestNames picks the ones nearest to what
    // was typed.
    if (!info->FindField(field)) {
        std::vector<std::string> fields;
        info->ForEachField(
            [&](const engine::FieldInfo& f, const engine::TypeInfo&) { fields.push_back(f.name); });
        throw EditError(fmt::format("'{}': unknown field '{}' of {} (closest: {})", target, field, type,
                                    engine::ClosestNames(field, fields)));
    }
}

// Accepts only alternating list names and indices, with objects first and children after that.
// /objects/2/children/0 passes; /objects/2/transform, /objects/ and the empty string do not.
bool IsObjectPointer(const std::string& p) {
    // /objects/N(/children/M)*
    size_t pos = 0;
    bool first = true;
    while (pos < p.size()) {
        std::string key = first ? "/objects/" : "/children/";
        if (p.compare(pos, key.size(), key) != 0) {
            return false;
        }
        pos += key.size();
        size_t digits = pos;
        while (pos < p.size() && std::isdigit(static_cast<unsigned char>(p[pos]))) {
            ++pos;
        }
        if (pos == digits) {
            return false;
        }
        first = false;
    }
    // Still true when the loop never ran, so an empty pointer is refused.
    return !first;
}

/// The pointer `p` once the object at `removed` has left its list (later siblings move up).
std::string AfterRemoval(const std::string& p, const std::string& removed) {
    // With /objects/2 removed, /objects/5/children/1 becomes /objects/4/children/1, while
    // /objects/1 stays. A pointer into another list does not start with this list's prefix and
    // comes back unchanged. Only the index in the removed object's own list can shift; the rest of
    // the pointer is copied as it is.
    size_t slash = removed.rfind('/');
    std::string list = removed.substr(0, slash + 1);
    size_t index = std::stoul(removed.substr(slash + 1));
    if (p.compare(0, list.size(), list) != 0) {
        return p;
    }
    size_t end = p.find('/', list.size());
    size_t at = std::stoul(p.substr(list.size(), end - list.size()));
    if (at <= index) {
        return p;
    }
    return list + std::to_string(at - 1) + (end == std::string::npos ? "" : p.substr(end));
}

/// The parent's pointer of an object pointer ("" for a root).
std::string ParentOf(const std::string& object) {
    // Cuts off the index and then the list name: /objects/2/children/0 gives /objects/2. For
    // /objects/2 the second slash found is the one at position 0, which marks a root.
    size_t slash = object.rfind('/');
    size_t listSlash = object.rfind('/', slash - 1);
    return listSlash == 0 ? "" : object.substr(0, listSlash);
}

/// Points every scene reference into `from` (a path of names from a root) at `to` instead, so a
/// renamed or moved object keeps what refers to it.
void RewriteRefs(EditValue& v, const std::string& from, const std::string& to) {
    if (v.IsObject()) {
        // A reference is an object whose single key is ref. The text after the old path must be
        // empty or start with '/' or ':', so changing Road to Street turns Road/Path into
        // Street/Path but leaves Roadside alone.
        if (v.Size() == 1 && v.KeyAt(0) == "ref" && v.At(0).IsString()) {
            const std::string& ref = v.At(0).AsString();
            if (ref == from || (ref.size() > from.size() && ref.compare(0, from.size(), from) == 0 &&
                                (ref[from.size()] == '/' || ref[from.size()] == ':'))) {
                v.At(0) = EditValue::String(to + ref.substr(from.size()));
            }
            return;
        }
    }
    if (v.IsObject() || v.IsArray()) {
        for (size_t i = 0; i < v.Size(); ++i) {
            RewriteRefs(v.At(i), from, to);
        }
    }
}

size_t IndexIn(const std::string& object) {
    return std::stoul(object.substr(object.rfind('/') + 1));
}

} // namespace

// Finds the innermost object a pointer lies in, so a problem in a field can be shown on its
// object. /objects/2/children/0/components/1 gives /objects/2/children/0, and a pointer outside
// the objects list gives an empty string.
std::string ObjectPointerOf(const std::string& pointer) {
    std::vector<std::string> parts;
    for (size_t pos = 1; pos <= pointer.size() && !pointer.empty();) {
        size_t end = pointer.find('/', pos);
        parts.push_back(pointer.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    std::string best;
    // Reads the parts in pairs of list name and index and stops at the first pair that is not
    // objects or children with a number.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& list = parts[i];
        const std::string& index = parts[i + 1];
        bool digits = !index.empty() && index.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || list != (i == 0 ? "objects" : "children")) {
            break;
        }
        best += "/" + list + "/" + index;
    }
    return best;
}

std::vector<Finding> ToFindings(const std::vector<std::string>& problems, const std::string& sceneFile) {
    std::vector<Finding> findings;
    for (const std::string& text : problems) {
        Finding f;
        f.text = text;
        // `file:line:column: /pointer: problem`; pointers hold ':' (override keys) but never ": ".
        if (text.compare(0, sceneFile.size() + 1, sceneFile + ":") == 0) {
            // For `A.json:3:5: /objects/2/name: problem` the search finds the colon before the
            // slash, skipping those around the line and column, and the next colon followed by a
            // space ends the pointer. A text that does not start with the scene's file keeps its
            // finding but gets no pointer from here.
            size_t start = text.find(": /", sceneFile.size());
            if (start != std::string::npos) {
                size_t end = text.find(": ", start + 2);
                f.pointer =
                    ObjectPointerOf(text.substr(start + 2, end == std::string::npos ? end : end - start - 2));
            }
        }
        findings.push_back(std::move(f));
    }
    return findings;
}

SceneEditor::SceneEditor(std::unique_ptr<SceneDocument> document) : _doc(std::move(document)) {}

// Runs `change` between two full copies of the root and records them as one undo step. If `change`
// throws, no step is added and the redo list survives, which is why callers check what they can
// beforehand. Redo is cleared after a change because its steps hold trees from before it.
template <class F> void SceneEditor::Edit(const std::string& label, F&& change) {
    Step step;
    step.label = label;
    step.before = _doc->Root();
    change();
    step.after = _doc->Root();
    _undo.push_back(std::move(step));
    _redo.clear();
}

bool SceneEditor::Undo() {
    if (_undo.empty()) {
        return false;
    }
    // Assigning the root replaces the whole tree, so references into the old one must not be used
    // afterwards. The step moves to the redo list with both its trees, and Redo applies the later
    // one.
    _doc->Root() = _undo.back().before;
    _redo.push_back(std::move(_undo.back()));
    _undo.pop_back();
    return true;
}

bool SceneEditor::Redo() {
    if (_redo.empty()) {
        return false;
    }
    _doc->Root() = _redo.back().after;
    _undo.push_back(std::move(_redo.back()));
    _redo.pop_back();
    return true;
}

const EditValue& SceneEditor::ObjectAt(const std::string& object) const {
    // The form is tested first because a pointer such as /objects/2/transform also leads to a JSON
    // object, which would otherwise be taken for a scene object.
    const EditValue* v = IsObjectPointer(object) ? _doc->Root().AtPointer(object) : nullptr;
    if (!v || !v->IsObject()) {
        throw EditError(fmt::format("{}: no object at '{}'", _doc->FilePath(), object));
    }
    return *v;
}

EditValue& SceneEditor::MutableObject(const std::string& object) {
    // Shares the lookup and its errors with ObjectAt. The cast is sound because the document
    // behind _doc is not const.
    return const_cast<EditValue&>(ObjectAt(object));
}

// Gives the list that holds the children of `parent`, or the root objects when it is empty. With
// `create` a missing list is added, as placing needs; without it a missing list is an error, as
// for taking an object out. Something other than a list under that key is an error either way.
EditValue& SceneEditor::ListOf(const std::string& parent, bool create) {
    if (parent.empty()) {
        EditValue* objects = _doc->Root().Find("objects");
        if (!objects) {
            if (!create) {
                throw EditError(_doc->FilePath() + ": the scene has no objects");
            }
            objects = &_doc->Root().Set("objects", EditValue::Array());
        }
        if (!objects->IsArray()) {
            throw EditError(_doc->FilePath() + ": /objects is not a list");
        }
        return *objects;
    }
    EditValue& object = MutableObject(parent);
    EditValue* children = object.Find("children");
    if (!children) {
        if (!create) {
            throw EditError(fmt::format("{}: '{}' has no children", _doc->FilePath(), parent));
        }
        children = &object.Set("children", EditValue::Array());
    }
    if (!children->IsArray()) {
        throw EditError(fmt::format("{}: {}/children is not a list", _doc->FilePath(), parent));
    }
    return *children;
}

// Climbs from the object to its root and puts each parent's name in front, giving a path such as
// Road/Path, the form in which references name objects.
std::string SceneEditor::PathOf(const std::string& object) const {
    std::string path;
    for (std::string p = object; !p.empty(); p = ParentOf(p)) {
        path = path.empty() ? NameOf(p) : NameOf(p) + "/" + path;
    }
    return path;
}

// An object without a name goes by its prefab's file name, and failing that by GameObject. Paths
// and the check for duplicate names in Place rely on this same fallback.
std::string SceneEditor::NameOf(const std::string& object) const {
    const EditValue& v = ObjectAt(object);
    if (const EditValue* name = v.Find("name"); name && name->IsString()) {
        return name->AsString();
    }
    if (const EditValue* prefab = v.Find("prefab"); prefab && prefab->IsString()) {
        return PrefabStem(prefab->AsString());
    }
    return "GameObject";
}

std::vector<std::string> SceneEditor::ChildrenOf(const std::string& object) const {
    std::vector<std::string> out;
    const EditValue* list = object.empty() ? _doc->Root().Find("objects") : ObjectAt(object).Find("children");
    if (list && list->IsArray()) {
        std::string prefix = object + (object.empty() ? "/objects/" : "/children/");
        for (size_t i = 0; i < list->Size(); ++i) {
            // Entries that are not objects are left out but still counted, so each pointer keeps
            // the real index: a list of object, number, object gives indices 0 and 2.
            if (list->At(i).IsObject()) {
                out.push_back(prefix + std::to_string(i));
            }
        }
    }
    return out;
}

std::string SceneEditor::Place(const std::string& prefab, const std::string& parent, glm::vec3 position,
                               float yawDegrees, std::string name) {
    std::string error;
    engine::AssetDatabase probe(_doc->AssetsDir());
    std::string file = probe.FindFile(prefab, error);
    if (file.empty() || file.find(".prefab.json") == std::string::npos) {
        throw EditError(error.empty() ? fmt::format("no prefab '{}' under {}", prefab, _doc->AssetsDir())
                                      : error);
    }
    // The instance stores the path without the extension, for example prefabs/road/Road.
    std::string contentPath = file.substr(0, file.size() - std::string(".prefab.json").size());
    if (name.empty()) {
        name = PrefabStem(contentPath);
    }
    std::vector<std::string> siblings;
    for (const std::string& sibling : ChildrenOf(parent)) {
        siblings.push_back(NameOf(sibling));
    }
    std::string unique = name;
    // Siblings must differ in name because references find objects by a path of names. With Road
    // and Road2 already there, the new piece becomes Road3.
    for (int n = 2; std::find(siblings.begin(), siblings.end(), unique) != siblings.end(); ++n) {
        unique = name + std::to_string(n);
    }
    EditValue instance = EditValue::Object();
    instance.Set("prefab", EditValue::String(contentPath));
    instance.Set("name", EditValue::String(unique));
    // Pieces placed at the origin facing +Z (managers, the HUD) keep the prefab's placement.
    if (position != glm::vec3(0.0f) || std::fabs(yawDegrees) > 1e-4f) {
        EditValue transform = EditValue::Object();
        transform.Set("position", Vec3(position));
        if (std::fabs(yawDegrees) > 1e-4f) {
            transform.Set("rotation", Vec3({0.0f, yawDegrees, 0.0f}));
        }
        instance.Set("transform", std::move(transform));
    }
    std::string placed;
    Edit("place " + unique, [&] {
        EditValue& list = ListOf(parent, true);
        size_t at = list.Size();
        if (parent.empty()) {
            // The HUD closes a level file; new pieces go before it.
            for (size_t i = 0; i < list.Size(); ++i) {
                const EditValue* p = list.At(i).Find("prefab");
                if (p && p->IsString() && p->AsString() == "prefabs/ui/HUD") {
                    at = i;
                    break;
                }
            }
        }
        list.Insert(std::move(instance), at);
        // Built from the index actually used, which is not the end of the list when the piece went
        // in before the HUD.
        placed = (parent.empty() ? "/objects/" : parent + "/children/") + std::to_string(at);
    });
    return placed;
}

std::string SceneEditor::PlaceOnPath(const std::string& prefab, const std::string& pathObject, float distance,
                                     float lift, std::string name) {
    // Builds the whole scene to measure the path, so it costs a full load per call. The piece
    // becomes a root object, raised by `lift` along world Y and turned about Y alone; any slope of
    // the path is dropped.
    PathPose pose = PoseOnPath(pathObject, distance);
    return Place(prefab, "", pose.position + glm::vec3(0.0f, lift, 0.0f), pose.yawDegrees, std::move(name));
}

std::string SceneEditor::AddObject(const std::string& name, const std::string& parent,
                                   const std::string& componentsJson) {
    EditValue object = EditValue::Object();
    object.Set("name", EditValue::String(name));
    if (!componentsJson.empty()) {
        EditValue components = ParseValue(componentsJson, name);
        if (!components.IsArray()) {
            throw EditError(fmt::format("'{}': components must be a list", name));
        }
        for (size_t i = 0; i < components.Size(); ++i) {
            const EditValue* type = components.At(i).Find("type");
            if (!type || !type->IsString()) {
                throw EditError(fmt::format("'{}': component {} has no \"type\"", name, i));
            }
            // Checks each field name against the component's type before anything changes. The
            // keys type and enabled belong to the component entry itself and are not looked up as
            // fields.
            for (size_t k = 0; k < components.At(i).Size(); ++k) {
                if (components.At(i).KeyAt(k) != "type" && components.At(i).KeyAt(k) != "enabled") {
                    CheckField(type->AsString(), components.At(i).KeyAt(k), name);
                }
            }
        }
        object.Set("components", std::move(components));
    }
    std::string added;
    Edit("add " + name, [&] {
        EditValue& list = ListOf(parent, true);
        list.Insert(std::move(object));
        added = (parent.empty() ? "/objects/" : parent + "/children/") + std::to_string(list.Size() - 1);
    });
    return added;
}

// Shared by Move, Rotate, Scale and SetField. A missing transform is created after the leading
// keys.
void SceneEditor::SetTransformPart(const std::string& object, const char* part, EditValue value,
                                   const char* label) {
    ObjectAt(object);
    Edit(fmt::format("{} {}", label, NameOf(object)), [&] {
        EditValue& o = MutableObject(object);
        EditValue* transform = o.Find("transform");
        if (!transform) {
            transform = &o.Set("transform", EditValue::Object(), AfterLeadingKeys(o));
        }
        if (!transform->IsObject()) {
            throw EditError(fmt::format("{}: {}/transform is not an object", _doc->FilePath(), object));
        }
        // position, rotation, scale: in that order when one is added.
        static const char* order[] = {"position", "rotation", "scale"};
        // Finds where the part goes if it is new: just past the parts that come before it in the
        // order. Adding rotation beside position and scale gives 1, between the two.
        size_t at = 0;
        for (const char* key : order) {
            if (std::string(key) == part) {
                break;
            }
            if (size_t i = transform->IndexOf(key); i != std::string::npos) {
                at = i + 1;
            }
        }
        transform->Set(part, std::move(value), at);
    });
}

void SceneEditor::Move(const std::string& object, glm::vec3 position) {
    SetTransformPart(object, "position", Vec3(position), "move");
}

void SceneEditor::Rotate(const std::string& object, glm::vec3 eulerDegrees) {
    SetTransformPart(object, "rotation", Vec3(eulerDegrees), "rotate");
}

void SceneEditor::Scale(const std::string& object, glm::vec3 scale) {
    SetTransformPart(object, "scale", Vec3(scale), "scale");
}

void SceneEditor::Rename(const std::string& object, const std::string& name) {
    if (name.empty()) {
        throw EditError("an object needs a name");
    }
    // Needed before PathOf, which returns an empty path for an empty pointer instead of throwing.
    ObjectAt(object);
    // Both paths are worked out while the tree still has the old name. Only the last part changes,
    // so renaming Path under Road to Track turns Road/Path into Road/Track.
    std::string from = PathOf(object);
    std::string to = ParentOf(object).empty() ? name : PathOf(ParentOf(object)) + "/" + name;
    Edit("rename " + NameOf(object) + " to " + name, [&] {
        RewriteRefs(_doc->Root(), from, to);
        EditValue& o = MutableObject(object);
        // A new name key goes right after prefab, or first when the object is not an instance.
        o.Set("name", EditValue::String(name),
              o.IndexOf("prefab") == std::string::npos ? 0 : o.IndexOf("prefab") + 1);
    });
}

// Where the value lands depends on the object. A prefab instance stores it as an override under
// set; a plain object takes it in its transform, in its own keys for GameObject, or in the
// matching component. The field name and the JSON are checked before either case is chosen.
void SceneEditor::SetField(const std::string& object, const std::string& target,
                           const std::string& valueJson) {
    const EditValue& o = ObjectAt(object);
    size_t colon = target.rfind(':');
    std::string child = colon == std::string::npos ? "" : target.substr(0, colon);
    std::string typeField = colon == std::string::npos ? target : target.substr(colon + 1);
    size_t dot = typeField.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == typeField.size()) {
        throw EditError(fmt::format("'{}': write the field as Type.field or Child/Path:Type.field", target));
    }
    std::string type = typeField.substr(0, dot), field = typeField.substr(dot + 1);
    CheckField(type, field, target);
    EditValue value = ParseValue(valueJson, target);
    bool instance = o.Find("prefab") != nullptr;
    std::string label = fmt::format("set {} of {}", target, NameOf(object));
    if (instance) {
        // An override key always has its colon: Type.field on the instance itself is stored as
        // :Type.field, and Child/Path:Type.field keeps its child path.
        std::string key = (colon == std::string::npos ? "" : child) + ":" + typeField;
        Edit(label, [&] {
            EditValue& obj = MutableObject(object);
            EditValue* set = obj.Find("set");
            if (!set) {
                // A new set goes ahead of components, or ahead of children when there are no
                // components.
                size_t at = obj.IndexOf("components");
                if (at == std::string::npos) {
                    at = obj.IndexOf("children");
                }
                set = &obj.Set("set", EditValue::Object(), at);
            }
            set->Set(key, std::move(value));
        });
        return;
    }
    if (!child.empty()) {
        throw EditError(fmt::format("'{}': only a prefab instance takes a child path; select '{}' itself",
                                    target, child));
    }
    if (type == "Transform") {
        SetTransformPart(object, field.c_str(), std::move(value), "set");
        return;
    }
    if (type == "GameObject") {
        Edit(label, [&] {
            EditValue& obj = MutableObject(object);
            obj.Set(field, std::move(value), AfterLeadingKeys(obj));
        });
        return;
    }
    // Cannot be null here: CheckField has already found this type in the registry.
    const engine::TypeInfo* wanted = engine::TypeRegistry::Instance().Find(type);
    const EditValue* components = o.Find("components");
    size_t index = std::string::npos;
    for (size_t i = 0; components && components->IsArray() && i < components->Size(); ++i) {
        const EditValue* t = components->At(i).Find("type");
        const engine::TypeInfo* info =
            t && t->IsString() ? engine::TypeRegistry::Instance().Find(t->AsString()) : nullptr;
        // The first component that is of the wanted type or derives from it takes the value, so a
        // field can be set through a base type's name. With several that match, the later ones
        // cannot be reached this way.
        if (info && info->IsA(*wanted)) {
            index = i;
            break;
        }
    }
    if (index == std::string::npos) {
        throw EditError(fmt::format("'{}': {} has no {} component", target, NameOf(object), type));
    }
    Edit(label, [&] { MutableObject(object).Find("components")->At(index).Set(field, std::move(value)); });
}

void SceneEditor::RevertOverride(const std::string& object, const std::string& key) {
    const EditValue* set = ObjectAt(object).Find("set");
    if (!set || !set->Find(key)) {
        throw EditError(fmt::format("'{}' has no override '{}'", NameOf(object), key));
    }
    Edit(fmt::format("revert {} of {}", key, NameOf(object)), [&] {
        EditValue& obj = MutableObject(object);
        obj.Find("set")->Remove(key);
        // Drops the set key with its last override, so a fully reverted instance keeps no empty
        // record.
        if (obj.Find("set")->Size() == 0) {
            obj.Remove("set");
        }
    });
}

// Moves an object with all it holds under `newParent`, or to the roots when that is empty, and
// returns its new pointer. `index` counts in the target list after the object has been taken out:
// in a root list of five, moving /objects/1 to index 3 puts it just before the last one.
std::string SceneEditor::Reparent(const std::string& object, const std::string& newParent, size_t index) {
    ObjectAt(object);
    if (!newParent.empty()) {
        ObjectAt(newParent);
        // The slash added to the prefix keeps /objects/10 from passing as a child of /objects/1.
        if (newParent == object || newParent.compare(0, object.size() + 1, object + "/") == 0) {
            throw EditError(fmt::format("'{}' cannot go under itself", NameOf(object)));
        }
    }
    std::string moved;
    // Both paths are read before the move, while the pointers still fit the tree.
    std::string from = PathOf(object);
    std::string to = (newParent.empty() ? "" : PathOf(newParent) + "/") + NameOf(object);
    Edit("re-parent " + NameOf(object), [&] {
        RewriteRefs(_doc->Root(), from, to);
        std::string listParent = ParentOf(object);
        EditValue& from = ListOf(listParent, false);
        EditValue taken = from.Take(IndexIn(object));
        if (from.Size() == 0 && !listParent.empty()) {
            MutableObject(listParent).Remove("children");
        }
        // Taking the object out may have shifted the new parent, so its pointer is corrected
        // before it is used.
        std::string target = newParent.empty() ? "" : AfterRemoval(newParent, object);
        EditValue& to = ListOf(target, true);
        // An index past the end appends.
        if (index > to.Size()) {
            index = to.Size();
        }
        to.Insert(std::move(taken), index);
        moved = (target.empty() ? "/objects/" : target + "/children/") + std::to_string(index);
    });
    return moved;
}

void SceneEditor::Delete(const std::string& object) {
    ObjectAt(object);
    Edit("delete " + NameOf(object), [&] {
        std::string parent = ParentOf(object);
        EditValue& list = ListOf(parent, false);
        list.Take(IndexIn(object));
        // An emptied children list is removed from its parent, but the scene's own objects list
        // stays even when empty.
        if (!parent.empty() && list.Size() == 0) {
            MutableObject(parent).Remove("children");
        }
    });
}

std::vector<Finding> SceneEditor::Validate() const {
    engine::ContentValidation result =
        engine::ValidateSceneText(_doc->AssetsDir(), _doc->ScenePath(), _doc->Text());
    engine::AssetDatabase db(_doc->AssetsDir());
    // DisplayPath gives the file name in the form the problems are expected to start with, which
    // ToFindings needs to pick out their pointers.
    return ToFindings(result.problems, db.DisplayPath(_doc->ScenePath()));
}

SaveResult SceneEditor::Save(bool evenIfInvalid) {
    SaveResult result;
    result.findings = Validate();
    // Any finding stops the write unless the caller insists. The findings are returned in both
    // cases, so a forced save still reports them.
    if (!result.findings.empty() && !evenIfInvalid) {
        return result;
    }
    result.written = _doc->Write(result.error);
    return result;
}

// Loads the current text into a temporary world with logging silenced, finds the path there and
// reads position and heading at `distance`. Throws when the scene does not load or the object has
// no SplinePath. The pose also carries the path's full length.
PathPose SceneEditor::PoseOnPath(const std::string& pathObject, float distance) const {
    class Quiet final : public engine::LogSink {
    public:
        void Write(engine::LogLevel, std::string_view, const engine::LogColor*) override {}
    } quiet;
    engine::ScopedLogSink scoped(&quiet);
    engine::World::Settings settings;
    settings.assetsDir = _doc->AssetsDir();
    engine::World world(settings);
    engine::EngineSubsystems::AddTo(world);
    ScratchFolder prefs;
    if (!prefs.Path().empty()) {
        world.AddSubsystem<engine::Preferences>(prefs.Path());
    }
    std::string error;
    if (LoadSceneText(world, _doc->ScenePath(), _doc->Text(), error) < 0) {
        throw EditError("the scene must load to place on a path: " + error);
    }
    engine::GameObject* object = world.ActiveScene() ? world.ActiveScene()->Find(pathObject) : nullptr;
    engine::SplinePath* path = object ? object->GetComponent<engine::SplinePath>() : nullptr;
    if (!path) {
        throw EditError(fmt::format("no SplinePath on '{}' in {}", pathObject, _doc->FilePath()));
    }
    PathPose pose;
    pose.length = path->Length();
    glm::quat rotation;
    path->GetPoseAtDistance(distance, engine::PathEndMode::Stop, pose.position, rotation);
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // The heading is the angle of the turned +Z axis in the ground plane: forward (0, 0, 1) gives
    // 0 degrees and (1, 0, 0) gives 90.
    pose.yawDegrees = glm::degrees(std::atan2(forward.x, forward.z));
    // Rounds tiny angles to zero. Without this a yaw of 0.0005 would pass the 0.0001 limit in
    // Place and write a rotation for a piece that faces straight ahead.
    if (std::fabs(pose.yawDegrees) < 1e-3f) {
        pose.yawDegrees = 0.0f;
    }
    return pose;
}

} // namespace edit
