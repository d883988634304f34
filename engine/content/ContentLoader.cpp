/*
 * Turns JSON content files into object trees and data assets. Each build parses or fetches a
 * document, sets up a LoadContext for that one file and walks the JSON recursively, with a
 * JsonValueReader handing values to the registered fields. Assets and prefabs are loaded through
 * the database at the moment they are met, while references to objects are queued and resolved
 * after the tree is complete. Scenes are then validated as a whole before anything enters the
 * Scene. A JsonPath is pushed and popped in step with the walk, so a fault can name its place in
 * the file.
 */
#include "engine/content/ContentLoader.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/DataAsset.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/NameSuggestions.h"
#include "engine/content/ObjectCopier.h"
#include "engine/content/SceneSource.h"
#include "engine/content/SharedContentCache.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <functional>
#include <limits>

namespace engine {

namespace {

/// A reference by path waiting for the whole file to be built.
struct PendingRef {
    // Where the target goes once it is found; it refers to a field of an object still under
    // construction.
    RefSlot slot;
    std::string path;
    // The place in the JSON where the reference was written. By the time it is resolved the walk
    // has moved on, so the current path could no longer say it.
    std::string pointer;
};

// The state of building one file. A prefab or asset loaded along the way gets its own context, so
// queued references and recorded places of two files do not mix. The object and component pointers
// own nothing. The entry points initialise this struct by position, so a new or moved member has
// to be matched in each of those lists.
struct LoadContext {
    AssetDatabase& db;
    const JsonDocument& doc;
    std::vector<PendingRef> refs;
    /// Where each object written in this file was authored, for post-build checks.
    std::vector<std::pair<const GameObject*, std::string>> objectPointers;
    /// Where each component written in this file was authored, and each overridden field.
    std::vector<std::pair<const Component*, std::string>> componentPointers;
    // The key is a component with a field name or, for an object's own properties, the game object
    // with a name such as 'Transform.position'.
    std::vector<std::pair<std::pair<const Object*, std::string>, std::string>> overridePointers;
    /// The prefab each instance written in this file copies.
    std::vector<std::pair<const GameObject*, std::string>> instances;
};

// One sink for the whole process, created at first use. An empty function means that nobody wants
// scene sources, and BuildSceneFromText then skips the work of collecting them.
std::function<void(std::unique_ptr<SceneSource>)>& SourceSink() {
    static std::function<void(std::unique_ptr<SceneSource>)> sink;
    return sink;
}

/// Names of the registered types of one kind that content can create, for suggestions.
std::vector<std::string> CreatableNames(TypeKind kind) {
    std::vector<std::string> names;
    for (const auto& type : TypeRegistry::Instance().All()) {
        if (type->kind == kind && type->create) {
            names.push_back(type->name);
        }
    }
    return names;
}

std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    type.ForEachField([&](const FieldInfo& f, const TypeInfo&) { names.push_back(f.name); });
    return names;
}

/// "unknown field 'x' of T (closest: a, b, c)"
std::string UnknownField(std::string_view key, const TypeInfo& type) {
    std::vector<std::string> names = FieldNames(type);
    if (names.empty()) {
        return fmt::format("unknown field '{}' of {} (it has no fields)", key, type.name);
    }
    return fmt::format("unknown field '{}' of {} (closest: {})", key, type.name, ClosestNames(key, names));
}

// The article is part of the text because callers put it straight after 'found'.
const char* KindOf(const JsonValue& j) {
    switch (j.GetType()) {
    case JsonValue::Type::Null:
        return "null";
    case JsonValue::Type::Bool:
        return "a boolean";
    case JsonValue::Type::Int:
        return "an integer";
    case JsonValue::Type::Float:
        return "a number";
    case JsonValue::Type::String:
        return "a string";
    case JsonValue::Type::Array:
        return "a list";
    case JsonValue::Type::Object:
        return "an object";
    }
    return "an unsupported value";
}

/// The ValueReader over one JSON document.
class JsonValueReader final : public ValueReader {
public:
    // `path` must already point at `node`: the reader pushes only the steps it takes below it. The
    // path is shared with the caller, so a push without its pop would shift the place named in
    // later errors.
    JsonValueReader(LoadContext& ctx, JsonPath& path, const JsonValue& node) : _ctx(ctx), _path(path) {
        _nodes.push_back(&node);
    }

    void SetField(const FieldInfo* field) { _field = field; }

    // Does not return, so callers may leave their pushes on the path and need no code after it.
    // The place named is the current path, which is why methods push an index or key before they
    // check the value under it.
    [[noreturn]] void Fail(const std::string& message) const { _ctx.doc.Fail(_path.Pointer(), message); }

    const JsonValue& Node() const { return *_nodes.back(); }

    void Read(bool& v) override {
        if (!Node().is_boolean()) {
            Fail(fmt::format("expected true or false, found {}", KindOf(Node())));
        }
        v = Node().Bool();
    }
    void Read(int32_t& v) override {
        // Read at full width and checked against the bounds of the narrower type, so the cast that
        // follows cannot change the value.
        int64_t wide = ReadInteger(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        v = static_cast<int32_t>(wide);
    }
    void Read(int64_t& v) override {
        v = ReadInteger(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    }
    void Read(uint32_t& v) override {
        v = static_cast<uint32_t>(ReadInteger(0, std::numeric_limits<uint32_t>::max()));
    }
    void Read(float& v) override {
        double d = ReadNumber();
        // A value can be finite as a double and still too large here: 1e39 is beyond the float
        // maximum of about 3.4e38.
        if (std::abs(d) > std::numeric_limits<float>::max()) {
            Fail(fmt::format("{} does not fit a 32-bit float", d));
        }
        v = static_cast<float>(d);
    }
    void Read(double& v) override { v = ReadNumber(); }
    void Read(std::string& v) override {
        if (!Node().is_string()) {
            Fail(fmt::format("expected a string, found {}", KindOf(Node())));
        }
        v = Node().Str();
    }
    void Read(glm::vec2& v) override { ReadFloats(&v[0], 2, 2); }
    void Read(glm::vec3& v) override { ReadFloats(&v[0], 3, 3); }
    void Read(glm::vec4& v) override {
        // Colours may leave out alpha.
        v.w = 1.0f;
        ReadFloats(&v[0], 3, 4);
    }
    // Three numbers are Euler angles, four are a quaternion in the order x, y, z, w. A quaternion
    // is normalised, so [0, 0, 0, 2] has length 2 and comes out as the identity.
    void Read(glm::quat& v) override {
        float f[4] = {0, 0, 0, 1};
        size_t n = ReadFloats(f, 3, 4);
        if (n == 3) {
            // The transform's own conversion, so content turns the same on every platform.
            v = Transform::EulerToQuat(glm::vec3(f[0], f[1], f[2]));
        } else {
            // The glm constructor takes w first, while the content writes it last.
            glm::quat q(f[3], f[0], f[1], f[2]);
            float len = glm::length(q);
            // Dividing by a length this close to zero would give an unusable rotation.
            if (len < 1e-6f) {
                Fail("a rotation quaternion must not be zero");
            }
            v = q / len;
        }
    }
    // An integer is taken as the finished bit mask; a list sets one bit for each named layer.
    // Names that map to layers 3 and 5 give 8 | 32 = 40, a repeated name changes nothing and an
    // empty list gives 0.
    void Read(LayerMask& v) override {
        const JsonValue& n = Node();
        if (n.is_number_integer()) {
            v.value = static_cast<uint32_t>(ReadInteger(0, std::numeric_limits<uint32_t>::max()));
            return;
        }
        if (!n.is_array()) {
            Fail(fmt::format("expected a list of layer names or an integer mask, found {}", KindOf(n)));
        }
        uint32_t mask = 0;
        for (size_t i = 0; i < n.size(); ++i) {
            _path.Push(i);
            if (!n[i].is_string()) {
                Fail("a layer name must be a string");
            }
            int layer = Layers::NameToLayer(n[i].Str());
            if (layer < 0) {
                Fail(fmt::format("unknown layer '{}'", n[i].Str()));
            }
            mask |= 1u << layer;
            _path.Pop();
        }
        v.value = mask;
    }
    // Takes a value by name, compared exactly, or by number. A number is checked against the
    // registered values if there are any; for an unregistered enumeration any integer passes.
    void ReadEnum(int64_t& v, std::type_index type) override {
        const EnumInfo* info = EnumRegistry::Find(type);
        const JsonValue& n = Node();
        if (n.is_string()) {
            std::string name = n.Str();
            if (info) {
                for (auto& [valueName, value] : info->values) {
                    if (valueName == name) {
                        v = value;
                        return;
                    }
                }
            }
            // Reached when no name matched, and also when the enumeration is not registered: such
            // a type can be written only as a number.
            Fail(fmt::format("'{}' is not a value of {}{}", name, info ? info->name : "this enumeration",
                             info ? ValueList(*info) : ""));
        }
        int64_t value = ReadInteger(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        if (info && !info->values.empty() && !info->NameOf(value)) {
            Fail(fmt::format("{} is not a value of {}{}", value, info->name, ValueList(*info)));
        }
        v = value;
    }
    // An {"asset": ...} reference is loaded and assigned at once; a {"ref": ...} is queued for
    // ResolveRefs. The object must have exactly one key, so it cannot mix the two forms.
    void ReadRef(const RefSlot& slot) override {
        const JsonValue& n = Node();
        // An explicit null clears the field. That differs from leaving the key out, which keeps
        // whatever the field already held, for instance the value copied from a prefab.
        if (n.is_null()) {
            slot.assign(slot.ref, nullptr);
            return;
        }
        if (!n.is_object() || n.size() != 1 || !(n.contains("ref") || n.contains("asset"))) {
            Fail("expected a reference: {\"ref\": \"Object/Path[:Component]\"}, {\"asset\": \"path\"} or "
                 "null");
        }
        if (n.contains("ref")) {
            if (!n["ref"].is_string()) {
                Fail("the \"ref\" path must be a string");
            }
            // The target may stand further down in the file and not exist yet.
            _ctx.refs.push_back({slot, n["ref"].Str(), _path.Pointer()});
            return;
        }
        if (!n["asset"].is_string()) {
            Fail("the \"asset\" path must be a string");
        }
        std::string error;
        std::string assetPath = n["asset"].Str();
        // This can start the build of another file while the current one is half done. A loop of
        // such references comes back as an error from the database and is reported at this value.
        Object* asset = _ctx.db.LoadAsset(assetPath, error);
        if (!asset) {
            Fail(error);
        }
        if (!slot.assign(slot.ref, asset)) {
            Fail(fmt::format("asset '{}' is not a {}, which this field needs", assetPath,
                             DescribeTypeName(slot.expected)));
        }
    }
    // Keys that are absent leave their members of the record untouched. An unknown key is an error
    // naming the closest fields.
    void ReadStruct(void* record, std::type_index type) override {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        if (!info) {
            Fail(fmt::format("internal: record type {} is not registered", type.name()));
        }
        const JsonValue& n = Node();
        if (!n.is_object()) {
            Fail(fmt::format("expected an object ({}), found {}", info->name, KindOf(n)));
        }
        const FieldInfo* saved = _field;
        for (const JsonMember& it : n.Members()) {
            const FieldInfo* field = info->FindField(it.key);
            if (!field) {
                // Pushed without a pop because Fail does not return; the error then points at the
                // key itself.
                _path.Push(it.key);
                Fail(UnknownField(it.key, *info));
            }
            ReadFieldValue(*field, record, it.value, it.key);
        }
        _field = saved;
    }
    // Lists are read in steps: this call gives the count, then each item is read between Element,
    // which makes it the current node, and EndElement, which goes back to the list.
    size_t BeginArray() override {
        if (!Node().is_array()) {
            Fail(fmt::format("expected a list, found {}", KindOf(Node())));
        }
        return Node().size();
    }
    void Element(size_t index) override {
        const JsonValue& element = Node()[index];
        _path.Push(index);
        _nodes.push_back(&element);
    }
    void EndElement() override {
        _nodes.pop_back();
        _path.Pop();
    }
    void EndArray() override {}

    /// Reads one field of `instance` (already converted for the field's declaring type).
    void ReadFieldValue(const FieldInfo& field, void* instance, const JsonValue& value,
                        std::string_view key) {
        // Saved because fields nest: a field holding a record reads that record's fields through
        // this same method. Without putting the outer one back, a later value of the outer field
        // would be checked against an inner field's range.
        const FieldInfo* saved = _field;
        _field = &field;
        _path.Push(key);
        _nodes.push_back(&value);
        // Control goes to the field's accessor, which calls back into the reader for the value;
        // the node and path pushed above tell that call what to read.
        field.access->Read(instance, *this);
        _nodes.pop_back();
        _path.Pop();
        _field = saved;
    }

private:
    static std::string ValueList(const EnumInfo& info) {
        std::string out = " (one of";
        for (size_t i = 0; i < info.values.size(); ++i) {
            out += (i ? ", " : " ") + info.values[i].first;
        }
        return out + ")";
    }

    // Both bounds are allowed values: with AssetPreloader's range of 1 to 1000, 0 and 1001 fail
    // while 1 and 1000 pass. The check runs for each number read under the field, so it holds for
    // the parts of a vector too.
    void CheckRange(double d) const {
        if (_field && _field->hasRange && (d < _field->min || d > _field->max)) {
            Fail(fmt::format("{} is outside the range {} to {} of '{}'", d, _field->min, _field->max,
                             _field->name));
        }
    }

    // Accepts a number written with a fraction part if it is whole: 3.0 reads as 3, 3.5 is
    // refused. `hi` must not be negative, since it is compared as an unsigned value below.
    int64_t ReadInteger(int64_t lo, int64_t hi) const {
        const JsonValue& n = Node();
        if (n.is_number_float()) {
            double d = n.Number();
            if (std::floor(d) != d) {
                Fail(fmt::format("expected a whole number, found {}", d));
            }
            // 2^63 itself rounds to the same double as INT64_MAX: compare against the exact powers
            // of two before converting, then range-check the integer.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
                Fail(fmt::format("{} is out of range for this integer", d));
            }
            int64_t whole = static_cast<int64_t>(d);
            if (whole < lo || whole > hi) {
                Fail(fmt::format("{} is out of range for this integer", d));
            }
            CheckRange(d);
            return whole;
        }
        if (!n.is_number_integer()) {
            Fail(fmt::format("expected an integer, found {}", KindOf(n)));
        }
        // Large unsigned values are compared before the signed read, because one above the int64_t
        // maximum has no signed form that the check below could judge.
        if (n.is_number_unsigned() && n.UInt() > static_cast<uint64_t>(hi)) {
            Fail(fmt::format("{} is out of range for this integer", n.UInt()));
        }
        int64_t v = n.Int();
        if (v < lo || v > hi) {
            Fail(fmt::format("{} is out of range for this integer", v));
        }
        CheckRange(static_cast<double>(v));
        return v;
    }

    double ReadNumber() const {
        const JsonValue& n = Node();
        if (!n.is_number()) {
            Fail(fmt::format("expected a number, found {}", KindOf(n)));
        }
        double d = n.Number();
        // Refusing infinity and NaN here keeps them out of the comparisons that follow: a NaN is
        // neither below a minimum nor above a maximum and would pass a range check.
        if (!std::isfinite(d)) {
            Fail("the number must be finite");
        }
        CheckRange(d);
        return d;
    }

    // Returns how many numbers the list held. Entries of `out` past that count are left alone, so
    // callers fill in defaults first: a colour [1, 0, 0] keeps the alpha of 1 that was set before
    // the call.
    size_t ReadFloats(float* out, size_t minCount, size_t maxCount) {
        const JsonValue& n = Node();
        if (!n.is_array() || n.size() < minCount || n.size() > maxCount) {
            Fail(minCount == maxCount
                     ? fmt::format("expected a list of {} numbers", minCount)
                     : fmt::format("expected a list of {} to {} numbers", minCount, maxCount));
        }
        for (size_t i = 0; i < n.size(); ++i) {
            _path.Push(i);
            _nodes.push_back(&n[i]);
            double d = ReadNumber();
            if (std::abs(d) > std::numeric_limits<float>::max()) {
                Fail(fmt::format("{} does not fit a 32-bit float", d));
            }
            out[i] = static_cast<float>(d);
            _nodes.pop_back();
            _path.Pop();
        }
        return n.size();
    }

    LoadContext& _ctx;
    JsonPath& _path;
    // The way from the starting node down to the current one. The pointers refer into the
    // document, which has to outlive the reader.
    std::vector<const JsonValue*> _nodes;
    // Null while a value outside a registered field is read, such as a transform or a layer; no
    // range applies then.
    const FieldInfo* _field = nullptr;
};

/// Reads every key of `node` except `skip` into the fields of `instance` of type `type`.
void ReadObjectFields(LoadContext& ctx, JsonPath& path, const JsonValue& node, const TypeInfo& type,
                      Object* instance, std::initializer_list<std::string_view> skip) {
    JsonValueReader reader(ctx, path, node);
    for (const JsonMember& it : node.Members()) {
        bool skipped = false;
        for (auto s : skip) {
            // These keys belong to the object's frame, not its fields, and the caller has dealt
            // with them already.
            skipped |= it.key == s;
        }
        if (skipped) {
            continue;
        }
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = type.FindField(it.key, &owner);
        if (!field) {
            if (const std::string* note = type.FindRetiredField(it.key)) {
                // Older content still loads; the warning tells the designer to drop the field.
                Log::Warning(
                    ctx.doc.Format(path.Pointer(it.key), fmt::format("field '{}' of {} is no longer used "
                                                                     "and is ignored: {}",
                                                                     it.key, type.name, *note)));
                continue;
            }
            ctx.doc.Fail(path.Pointer(it.key), UnknownField(it.key, type));
        }
        // The field may be declared by a base type, so the instance is converted by the type that
        // declares it, not by the object's own type; the accessor expects that type's address.
        reader.ReadFieldValue(*field, owner->fromObject(instance), it.value, it.key);
    }
}

/// Placements far beyond any level, and scales that would blow a shape up past what the physics
/// can hold, are typos or unit mistakes; a located error here beats a broken world later.
constexpr float MAX_COORDINATE = 1.0e5f;
constexpr float MAX_SCALE = 1.0e4f;

// Names other than position and scale pass unchecked, so callers need not sort out rotation first.
// The bound is inclusive and applies to the absolute value: 100000 is a valid coordinate, 100001
// is not, and a scale of -10001 fails as well.
void CheckPlacementPart(LoadContext& ctx, JsonPath& path, const std::string& part, const glm::vec3& v) {
    const bool isScale = part == "scale";
    const float bound = isScale ? MAX_SCALE : MAX_COORDINATE;
    if (part != "position" && !isScale) {
        return;
    }
    if (std::abs(v.x) > bound || std::abs(v.y) > bound || std::abs(v.z) > bound) {
        ctx.doc.Fail(path.Pointer(),
                     fmt::format("{} ({:g}, {:g}, {:g}) is beyond the limit of {:g} on an axis", part, v.x,
                                 v.y, v.z, bound));
    }
}

void RequireObject(LoadContext& ctx, JsonPath& path, const JsonValue& node, const char* what) {
    if (!node.is_object()) {
        ctx.doc.Fail(path.Pointer(), fmt::format("{} must be an object, found {}", what, KindOf(node)));
    }
}

void ReadTransform(LoadContext& ctx, JsonPath& path, const JsonValue& node, Transform& t) {
    RequireObject(ctx, path, node, "a transform");
    JsonValueReader reader(ctx, path, node);
    // Starting from the current values makes each key optional. On a prefab instance {"position":
    // [1, 2, 3]} moves the copy and keeps the rotation and scale of the template.
    glm::vec3 position = t.LocalPosition();
    glm::quat rotation = t.LocalRotation();
    glm::vec3 scale = t.LocalScale();
    for (const JsonMember& it : node.Members()) {
        const std::string key(it.key);
        path.Push(key);
        JsonValueReader value(ctx, path, it.value);
        if (key == "position") {
            value.Read(position);
            CheckPlacementPart(ctx, path, key, position);
        } else if (key == "rotation") {
            value.Read(rotation);
        } else if (key == "scale") {
            value.Read(scale);
            CheckPlacementPart(ctx, path, key, scale);
        } else {
            ctx.doc.Fail(path.Pointer(),
                         fmt::format("unknown transform key '{}' (use position, rotation, scale)", key));
        }
        path.Pop();
    }
    // Applied once at the end, when each key given has been read and checked.
    t.SetLocal(position, rotation, scale);
}

// Declared ahead because the recursion goes through ReadChildren, which calls it for each entry.
std::unique_ptr<GameObject> BuildObject(LoadContext& ctx, JsonPath& path, const JsonValue& node);

// Creates each listed component, fills its fields and attaches it. On a prefab instance these come
// on top of the components that were copied; changing a copied one is the job of "set".
void ReadComponents(LoadContext& ctx, JsonPath& path, const JsonValue& list, GameObject& object) {
    if (!list.is_array()) {
        ctx.doc.Fail(path.Pointer(), "\"components\" must be a list");
    }
    auto& registry = TypeRegistry::Instance();
    for (size_t i = 0; i < list.size(); ++i) {
        path.Push(i);
        const JsonValue& c = list[i];
        RequireObject(ctx, path, c, "a component");
        if (!c.contains("type") || !c["type"].is_string()) {
            ctx.doc.Fail(path.Pointer(), "a component needs a \"type\" string");
        }
        std::string typeName = c["type"].Str();
        const TypeInfo* type = registry.Find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            ctx.doc.Fail(path.Pointer("type"),
                         fmt::format("unknown component type '{}' (closest: {})", typeName,
                                     ClosestNames(typeName, CreatableNames(TypeKind::Component))));
        }
        // Tested apart from the unknown name above: the type exists, but a type without a create
        // function cannot be instantiated, and a list of similar names would not help the author.
        if (!type->create) {
            ctx.doc.Fail(path.Pointer("type"), fmt::format("component type '{}' is abstract", typeName));
        }
        auto made = type->create();
        // The cast is valid because the kind was checked above. `made` stays the owner while the
        // fields are read, so an error in one of them frees the component.
        auto* component = static_cast<Component*>(made.get());
        bool enabled = true;
        if (c.contains("enabled")) {
            path.Push("enabled");
            JsonValueReader(ctx, path, c["enabled"]).Read(enabled);
            path.Pop();
        }
        // "enabled" is skipped along with "type" since it is no registered field; it goes to
        // Attach as an argument.
        ReadObjectFields(ctx, path, c, *type, component, {"type", "enabled"});
        // Noted for ValidateTree, which uses it to blame a component where it was written and not
        // at the object that holds it.
        ctx.componentPointers.emplace_back(component, path.Pointer());
        // From here the new unique_ptr owns the component. The release has to come first, or two
        // owners would delete it.
        made.release();
        ObjectBuilder::Attach(object, std::unique_ptr<Component>(component), type->ticks, type->lateTicks,
                              enabled);
        path.Pop();
    }
}

void ReadChildren(LoadContext& ctx, JsonPath& path, const JsonValue& list, GameObject& object) {
    if (!list.is_array()) {
        ctx.doc.Fail(path.Pointer(), "\"children\" must be a list");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        path.Push(i);
        // Each child is built complete, with its own children, before it is handed over. On a
        // prefab instance this adds to the children the copy already has.
        ObjectBuilder::AdoptChild(object, BuildObject(ctx, path, list[i]));
        path.Pop();
    }
}

/// A layer by name or number (path at the value).
void ReadLayer(LoadContext& ctx, JsonPath& path, const JsonValue& value, GameObject& object) {
    if (value.is_string()) {
        int layer = Layers::NameToLayer(value.Str());
        if (layer < 0) {
            ctx.doc.Fail(path.Pointer(), fmt::format("unknown layer '{}'", value.Str()));
        }
        object.SetLayer(layer);
        return;
    }
    int32_t layer = 0;
    JsonValueReader(ctx, path, value).Read(layer);
    // A layer is a bit position in a 32-bit mask, as in the LayerMask reader, so 31 is the highest
    // that fits.
    if (layer < 0 || layer > 31) {
        ctx.doc.Fail(path.Pointer(), fmt::format("layer {} is outside 0..31", layer));
    }
    object.SetLayer(layer);
}

// Handles the keys that plain objects and prefab instances share. A key outside this chain is
// passed over without an error, so the list of names in BuildObject and the branches here have to
// be changed together.
void ReadCommonKey(LoadContext& ctx, JsonPath& path, const std::string& key, const JsonValue& value,
                   GameObject& object) {
    path.Push(key);
    JsonValueReader reader(ctx, path, value);
    if (key == "name") {
        std::string name;
        reader.Read(name);
        object.SetName(std::move(name));
    } else if (key == "tag") {
        std::string tag;
        reader.Read(tag);
        object.SetTag(std::move(tag));
    } else if (key == "layer") {
        ReadLayer(ctx, path, value, object);
    } else if (key == "active") {
        bool active = true;
        reader.Read(active);
        ObjectBuilder::SetActiveSelf(object, active);
    } else if (key == "transform") {
        ReadTransform(ctx, path, value, object.GetTransform());
    }
    path.Pop();
}

/// Every object path inside a prefab instance ("" is the instance itself), for suggestions.
void CollectPaths(const GameObject& object, const std::string& prefix, std::vector<std::string>& out) {
    // Lists a parent before its children: an object with a child Body that holds Arm gives 'Body'
    // and 'Body/Arm'. The name of the starting object appears only if the caller passes it as the
    // prefix.
    for (auto& child : object.Children()) {
        std::string path = prefix.empty() ? child->Name() : prefix + "/" + child->Name();
        out.push_back(path);
        CollectPaths(*child, path, out);
    }
}

/// Sets one of the object's own properties: `GameObject.active|layer|tag`.
void OverrideObjectProperty(LoadContext& ctx, JsonPath& path, const std::string& key,
                            const std::string& property, const JsonValue& value, GameObject& target) {
    JsonValueReader reader(ctx, path, value);
    if (property == "active") {
        bool active = true;
        reader.Read(active);
        ObjectBuilder::SetActiveSelf(target, active);
    } else if (property == "layer") {
        ReadLayer(ctx, path, value, target);
    } else if (property == "tag") {
        std::string tag;
        reader.Read(tag);
        target.SetTag(std::move(tag));
    } else {
        ctx.doc.Fail(path.Pointer(),
                     fmt::format("override '{}': GameObject has no property '{}' (use active, "
                                 "layer, tag)",
                                 key, property));
    }
}

/// Sets one part of the object's local placement: `Transform.position|rotation|scale`.
void OverrideTransform(LoadContext& ctx, JsonPath& path, const std::string& key, const std::string& property,
                       const JsonValue& value, Transform& t) {
    JsonValueReader reader(ctx, path, value);
    // The placement is set as a whole, so the two parts that are not overridden are read first and
    // written back unchanged.
    glm::vec3 position = t.LocalPosition();
    glm::quat rotation = t.LocalRotation();
    glm::vec3 scale = t.LocalScale();
    if (property == "position") {
        reader.Read(position);
    } else if (property == "rotation") {
        reader.Read(rotation);
    } else if (property == "scale") {
        reader.Read(scale);
    } else {
        ctx.doc.Fail(path.Pointer(),
                     fmt::format("override '{}': Transform has no property '{}' (use position, "
                                 "rotation, scale)",
                                 key, property));
    }
    // For a rotation the position is passed along, but the check returns at once for that name.
    CheckPlacementPart(ctx, path, property, property == "scale" ? scale : position);
    t.SetLocal(position, rotation, scale);
}

/// Applies `"set": {"Child/Path:Component.field": value}` to a prefab instance. The object path
/// is relative to the instance ("" or no path for the instance itself); besides registered
/// components, `Transform.position|rotation|scale` and `GameObject.active|layer|tag` set the
/// object's placement and flags. Runs after the instance's other keys, so it also reaches children
/// the scene adds to the instance.
void ApplyOverrides(LoadContext& ctx, JsonPath& path, const JsonValue& set, GameObject& instance) {
    RequireObject(ctx, path, set, "\"set\"");
    auto& registry = TypeRegistry::Instance();
    for (const JsonMember& it : set.Members()) {
        const std::string key(it.key);
        // The last colon separates object from field. 'Body/Arm:Light.intensity' splits into the
        // object 'Body/Arm', the type 'Light' and the field 'intensity'; 'Light.intensity' has no
        // colon and means the instance itself.
        size_t colon = key.rfind(':');
        std::string objectPath = colon == std::string::npos ? "" : key.substr(0, colon);
        std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
        size_t dot = rest.find('.');
        // Both sides of the dot must have text, so 'Light', '.intensity' and 'Light.' are refused
        // before the parts are looked up.
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
            ctx.doc.Fail(path.Pointer(key),
                         fmt::format("override '{}' must read \"[Child/Path:]Component.field\"", key));
        }
        std::string typeName = rest.substr(0, dot);
        std::string fieldName = rest.substr(dot + 1);
        Transform* target = instance.GetTransform().Find(objectPath);
        if (!target) {
            std::vector<std::string> paths;
            CollectPaths(instance, "", paths);
            ctx.doc.Fail(path.Pointer(key),
                         paths.empty()
                             ? fmt::format("override '{}': the prefab has no object '{}' (it has no "
                                           "children)",
                                           key, objectPath)
                             : fmt::format("override '{}': the prefab has no object '{}' (closest: {})", key,
                                           objectPath, ClosestNames(objectPath, paths)));
        }
        GameObject& object = target->GetGameObject();
        path.Push(key);
        // These two names are handled apart from the registry because they stand for the object
        // itself and its placement, not for an entry in its component list.
        if (typeName == "GameObject" || typeName == "Transform") {
            if (typeName == "GameObject") {
                OverrideObjectProperty(ctx, path, key, fieldName, it.value, object);
            } else {
                OverrideTransform(ctx, path, key, fieldName, it.value, *target);
            }
            ctx.overridePointers.push_back({{&object, typeName + "." + fieldName}, path.Pointer()});
            path.Pop();
            continue;
        }
        const TypeInfo* wanted = registry.Find(typeName);
        if (!wanted || wanted->kind != TypeKind::Component) {
            std::vector<std::string> names = CreatableNames(TypeKind::Component);
            // Added by hand so that a misspelled 'Transfrom' can be answered with the right name,
            // which the list of creatable components need not contain.
            names.push_back("Transform");
            names.push_back("GameObject");
            ctx.doc.Fail(path.Pointer(),
                         fmt::format("override '{}': unknown component type '{}' (closest: {})", key,
                                     typeName, ClosestNames(typeName, names)));
        }
        Component* component = nullptr;
        const TypeInfo* type = nullptr;
        std::string present;
        // Takes the first component that is of the named type or derived from it, and keeps its
        // actual type. An override may therefore name a base type and still set a field of the
        // derived one. The loop runs on after a match to complete the list for the error message.
        for (auto& c : object.Components()) {
            const TypeInfo* t = registry.FindFor(*c);
            if (!t) {
                continue;
            }
            present += (present.empty() ? "" : ", ") + t->name;
            if (!component && t->IsA(*wanted)) {
                component = c.get();
                type = t;
            }
        }
        if (!component) {
            ctx.doc.Fail(path.Pointer(),
                         fmt::format("override '{}': '{}' has no component {} (it has: {})", key,
                                     object.Name(), typeName,
                                     present.empty() ? "Transform only" : "Transform, " + present));
        }
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = type->FindField(fieldName, &owner);
        if (!field) {
            ctx.doc.Fail(path.Pointer(),
                         fmt::format("override '{}': {}", key, UnknownField(fieldName, *type)));
        }
        // ReadFieldValue pushes the key itself. Left on the path, the key would appear twice in
        // the pointer of an error.
        path.Pop();
        JsonValueReader reader(ctx, path, set);
        reader.ReadFieldValue(*field, owner->fromObject(component), it.value, key);
        ctx.overridePointers.push_back({{component, fieldName}, path.Pointer(key)});
    }
}

// Builds one object and everything below it. The result depends little on the order of keys in the
// file: the prefab is copied before other keys are applied to it, and "set" is held back until
// they are done.
std::unique_ptr<GameObject> BuildObject(LoadContext& ctx, JsonPath& path, const JsonValue& node) {
    RequireObject(ctx, path, node, "an object");
    std::unique_ptr<GameObject> object;
    if (node.contains("prefab")) {
        const JsonValue& p = node["prefab"];
        if (!p.is_string()) {
            ctx.doc.Fail(path.Pointer("prefab"), "\"prefab\" must be a path string");
        }
        std::string error;
        GameObject* prefab = ctx.db.LoadPrefab(p.Str(), error);
        if (!prefab) {
            // The nested error already names its own file; say where it was asked for.
            ctx.doc.Fail(path.Pointer("prefab"), error);
        }
        // The template in the cache is shared by its users, so the file's changes go to a copy.
        object = CopyObjectTree(*prefab);
        ctx.instances.emplace_back(object.get(), p.Str());
    } else {
        object = std::make_unique<GameObject>("GameObject");
    }
    bool isInstance = node.contains("prefab");
    // Recorded by address, which stays the same while the owning pointer is passed up to the
    // parent. Objects that come with a prefab copy are not recorded one by one; ValidateTree gives
    // them the place of the nearest recorded ancestor.
    ctx.objectPointers.emplace_back(object.get(), path.Pointer());
    // Points into the document and stays null when there is no "set", which may stand anywhere
    // among the keys.
    const JsonValue* overrides = nullptr;
    for (const JsonMember& it : node.Members()) {
        const std::string key(it.key);
        if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "transform") {
            ReadCommonKey(ctx, path, key, it.value, *object);
        } else if (key == "components") {
            path.Push(key);
            ReadComponents(ctx, path, it.value, *object);
            path.Pop();
        } else if (key == "children") {
            path.Push(key);
            ReadChildren(ctx, path, it.value, *object);
            path.Pop();
        } else if (key == "prefab") {
            // Already used above, before the loop.
            continue;
        } else if (key == "set" && isInstance) {
            overrides = &it.value;
        } else {
            ctx.doc.Fail(
                path.Pointer(key),
                fmt::format("unknown object key '{}' (use name, tag, layer, active, transform, components, "
                            "children{})",
                            key, isInstance ? ", prefab, set" : ", or prefab"));
        }
    }
    if (overrides) {
        path.Push("set");
        ApplyOverrides(ctx, path, *overrides, *object);
        path.Pop();
    }
    return object;
}

/// The object paths closest to a missing one, for its error: an object moved under another parent
/// keeps its own name, so paths that end in the same name come first, else the nearest by spelling.
std::string ClosestObjectPaths(const std::string& wanted, const std::vector<GameObject*>& roots,
                               bool relativeToFirstRoot) {
    std::vector<std::string> paths;
    // The suggestions must have the form the author has to write: inside a prefab paths leave out
    // the root's name, in a scene they begin with it.
    if (relativeToFirstRoot) {
        CollectPaths(*roots.front(), "", paths);
    } else {
        for (const GameObject* root : roots) {
            paths.push_back(root->Name());
            CollectPaths(*root, root->Name(), paths);
        }
    }
    auto lastName = [](const std::string& path) {
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    const std::string name = lastName(wanted);
    std::vector<std::string> sameName;
    // If 'Room/Door' is wanted and only 'Hall/Door' exists, both end in 'Door', so the moved
    // object is suggested even when other paths are closer in spelling.
    for (const std::string& path : paths) {
        if (path != wanted && lastName(path) == name) {
            sameName.push_back(path);
        }
    }
    return ClosestNames(wanted, sameName.empty() ? paths : sameName);
}

/// Finds the target of a reference path: "Root/Child" or "Root/Child:Component".
Object* ResolvePath(const std::string& refPath, const std::vector<GameObject*>& roots,
                    bool relativeToFirstRoot, std::string& error) {
    // 'Room/Lamp:Light' asks for the Light on Room/Lamp; without a colon the object itself is the
    // target.
    size_t colon = refPath.rfind(':');
    std::string objectPath = colon == std::string::npos ? refPath : refPath.substr(0, colon);
    std::string typeName = colon == std::string::npos ? "" : refPath.substr(colon + 1);
    GameObject* object = nullptr;
    if (relativeToFirstRoot) {
        Transform* t = roots.front()->GetTransform().Find(objectPath);
        object = t ? &t->GetGameObject() : nullptr;
    } else {
        // The first part picks the root and the rest is searched below it: 'Room/Lamp' gives
        // 'Room' and 'Lamp'. Without a slash the length is npos, so the whole text is the root's
        // name.
        size_t slash = objectPath.find('/');
        std::string first = objectPath.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->Name() != first) {
                continue;
            }
            if (slash == std::string::npos) {
                object = root;
            } else if (Transform* t = root->GetTransform().Find(objectPath.substr(slash + 1))) {
                object = &t->GetGameObject();
            }
            // Roots may share a name. The search ends only when the full path is found, so a first
            // 'Room' without a Lamp does not hide a second one that has it.
            if (object) {
                break;
            }
        }
    }
    if (!object) {
        std::string closest = ClosestObjectPaths(objectPath, roots, relativeToFirstRoot);
        error = closest.empty() ? fmt::format("no object '{}' for reference '{}'", objectPath, refPath)
                                : fmt::format("no object '{}' for reference '{}' (closest: {})", objectPath,
                                              refPath, closest);
        return nullptr;
    }
    if (typeName.empty()) {
        return object;
    }
    for (auto& c : object->Components()) {
        const TypeInfo* t = TypeRegistry::Instance().FindFor(*c);
        // A derived component answers to the name of its base type; the first match in the
        // object's list is taken.
        if (t && t->IsA(typeName)) {
            return c.get();
        }
    }
    error = fmt::format("'{}' has no component {} for reference '{}'", objectPath, typeName, refPath);
    return nullptr;
}

/// `partial`: only some of the file's roots were built, so a reference to one that was not stays
/// empty instead of failing the build.
void ResolveRefs(LoadContext& ctx, const std::vector<GameObject*>& roots, bool relativeToFirstRoot,
                 bool partial = false) {
    // Must run after the whole tree is built, since a reference may point forward in the file or
    // up to a parent.
    for (auto& ref : ctx.refs) {
        std::string error;
        Object* target = ResolvePath(ref.path, roots, relativeToFirstRoot, error);
        // This skips any reference that finds nothing, as it cannot tell a root left out on
        // purpose from a misspelled path. A target that is found but has the wrong type still
        // fails below.
        if (!target && partial) {
            continue;
        }
        if (!target) {
            ctx.doc.Fail(ref.pointer, error);
        }
        if (!ref.slot.assign(ref.slot.ref, target)) {
            std::string wanted = DescribeTypeName(ref.slot.expected);
            ctx.doc.Fail(ref.pointer,
                         fmt::format("'{}' is not a {} and its object has no {} component, which "
                                     "this field needs",
                                     ref.path, wanted, wanted));
        }
    }
    ctx.refs.clear();
}

/// Checks a built tree: required references are set and each component accepts its content.
void ValidateTree(LoadContext& ctx, const GameObject& object, const std::string& inherited) {
    // objectPointers is sorted by object (see BuildScene).
    auto found = std::lower_bound(ctx.objectPointers.begin(), ctx.objectPointers.end(), &object,
                                  [](const auto& entry, const GameObject* o) { return entry.first < o; });
    // An object missing from the list came with a prefab copy, so it is blamed on its nearest
    // ancestor written in this file, whose pointer is handed down by the recursion.
    const std::string& pointer =
        found != ctx.objectPointers.end() && found->first == &object ? found->second : inherited;
    auto& registry = TypeRegistry::Instance();
    for (auto& c : object.Components()) {
        const TypeInfo* type = registry.FindFor(*c);
        if (!type) {
            continue;
        }
        // A component written in this file is blamed where it was written; one that came from a
        // prefab is blamed on the object that uses the prefab.
        auto authored = std::lower_bound(
            ctx.componentPointers.begin(), ctx.componentPointers.end(), c.get(),
            [](const auto& entry, const Component* component) { return entry.first < component; });
        bool inFile = authored != ctx.componentPointers.end() && authored->first == c.get();
        const std::string& at = inFile ? authored->second : pointer;
        type->ForEachField([&](const FieldInfo& field, const TypeInfo& owner) {
            // Asked of the finished tree, after references are resolved; during reading a queued
            // reference would still look unset.
            if (field.required && field.access->IsUnset(owner.fromObject(c.get()))) {
                ctx.doc.Fail(at, fmt::format("'{}': {}.{} is required but not set", object.Name(), type->name,
                                             field.name));
            }
        });
        std::string problem;
        if (!c->OnValidate(problem)) {
            // "/field/...: message" names the value inside the component.
            size_t split = problem.find(": ");
            // The first space must be the one in ': ', so that a message merely starting with a
            // slash is not cut. For a component at /objects/0/components/1, '/waves/2: is empty'
            // is reported at /objects/0/components/1/waves/2. A component from a prefab is left
            // out, as its values have no place in this file.
            if (inFile && !problem.empty() && problem.front() == '/' && split != std::string::npos &&
                problem.find(' ') > split) {
                ctx.doc.Fail(
                    at + problem.substr(0, split),
                    fmt::format("'{}': {}: {}", object.Name(), type->name, problem.substr(split + 2)));
            }
            ctx.doc.Fail(at, fmt::format("'{}': {}: {}", object.Name(), type->name, problem));
        }
    }
    for (auto& child : object.Children()) {
        ValidateTree(ctx, *child, pointer);
    }
}

// Gives back the parsed document, from the shared cache when one is current. The document is const
// because several builds may hold it at once. One that cannot be read or parsed throws before it
// is kept, so the cache receives no failed documents.
std::shared_ptr<const JsonDocument> ReadDocument(AssetDatabase& db, const std::string& relativePath) {
    SharedContentCache* shared = SharedContentCache::Current();
    const std::string display = db.DisplayPath(relativePath);
    if (shared) {
        if (auto kept = shared->FindDocument(display)) {
            return kept;
        }
    }
    std::string text, error;
    if (!db.ReadText(relativePath, text, error)) {
        throw ContentError(error);
    }
    auto document = std::make_shared<const JsonDocument>(JsonDocument::Parse(display, std::move(text)));
    if (shared) {
        shared->KeepDocument(display, document);
    }
    return document;
}

} // namespace

// Replaces the earlier sink. Passing an empty function turns capturing off.
void ContentLoader::CaptureSceneSources(std::function<void(std::unique_ptr<SceneSource>)> sink) {
    SourceSink() = std::move(sink);
}

void ContentLoader::BuildScene(AssetDatabase& db, const std::string& relativePath, Scene& scene) {
    std::string text, error;
    if (!db.ReadText(relativePath, text, error)) {
        throw ContentError(error);
    }
    BuildSceneFromText(db, relativePath, std::move(text), scene);
}

void ContentLoader::BuildSceneFromText(AssetDatabase& db, const std::string& relativePath, std::string text,
                                       Scene& scene) {
    // Held by a shared pointer so that it can be handed to the SceneSource at the end; `doc` and
    // the context refer to it until then.
    auto document =
        std::make_shared<JsonDocument>(JsonDocument::Parse(db.DisplayPath(relativePath), std::move(text)));
    const JsonDocument& doc = *document;
    LoadContext ctx{db, doc, {}, {}, {}, {}, {}};
    JsonPath path;
    if (!doc.Root().is_object()) {
        doc.Fail("", "a scene file must be an object with an \"objects\" list");
    }
    // The roots stay here until each check has passed. A fault on the way destroys them and leaves
    // the scene without a part of the file.
    std::vector<std::unique_ptr<GameObject>> built;
    for (const JsonMember& it : doc.Root().Members()) {
        if (it.key == "objects") {
            const JsonValue& list = it.value;
            path.Push("objects");
            if (!list.is_array()) {
                doc.Fail(path.Pointer(), "\"objects\" must be a list");
            }
            for (size_t i = 0; i < list.size(); ++i) {
                path.Push(i);
                built.push_back(BuildObject(ctx, path, list[i]));
                path.Pop();
            }
            path.Pop();
        } else if (it.key == "name") {
            continue;
        } else {
            doc.Fail(path.Pointer(it.key), fmt::format("unknown scene key '{}' (use name, objects)", it.key));
        }
    }
    std::vector<GameObject*> roots;
    for (auto& b : built) {
        roots.push_back(b.get());
    }
    // Kept for the checks of the built scene (resolving empties the list).
    std::vector<SceneSource::Reference> references;
    if (SourceSink()) {
        references.reserve(ctx.refs.size());
        for (const PendingRef& ref : ctx.refs) {
            references.push_back({ref.pointer, ref.path});
        }
    }
    if (!roots.empty()) {
        ResolveRefs(ctx, roots, false);
    } else if (!ctx.refs.empty()) {
        doc.Fail(ctx.refs.front().pointer, "no object to refer to");
    }
    // ValidateTree searches both lists by binary search, so they have to be sorted by address
    // first. The recorded order follows the walk through the file and says nothing about
    // addresses.
    std::sort(ctx.objectPointers.begin(), ctx.objectPointers.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(ctx.componentPointers.begin(), ctx.componentPointers.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The whole scene is validated before the first root is added, not root by root, so a fault in
    // the last one still leaves the scene as it was.
    for (auto& b : built) {
        ValidateTree(ctx, *b, "/objects");
    }
    for (auto& b : built) {
        ObjectBuilder::AddRoot(scene, std::move(b));
    }
    // Comes last because it moves the recorded lists and the document away. The sink is called
    // when the roots are already in the scene.
    if (SourceSink()) {
        auto source =
            std::make_unique<SceneSource>(std::move(document), std::move(ctx.objectPointers),
                                          std::move(ctx.componentPointers), std::move(ctx.overridePointers));
        source->SetAuthoringDetail(std::move(references), std::move(ctx.instances));
        SourceSink()(std::move(source));
    }
}

std::vector<std::unique_ptr<GameObject>>
ContentLoader::BuildSceneRoots(AssetDatabase& db, const std::string& relativePath,
                               std::span<const std::string_view> names) {
    // A lighter path than BuildScene: it does not validate the trees, ignores unknown top-level
    // keys and reports no scene source. A document in the shared cache is used again, which helps
    // when several callers look into the same scene.
    const std::shared_ptr<const JsonDocument> document = ReadDocument(db, relativePath);
    const JsonDocument& doc = *document;
    LoadContext ctx{db, doc, {}, {}, {}, {}, {}};
    JsonPath path;
    std::vector<std::unique_ptr<GameObject>> built;
    const JsonValue* list = doc.Root().is_object() ? doc.Root().Find("objects") : nullptr;
    if (!list || !list->is_array()) {
        doc.Fail("", "a scene file must be an object with an \"objects\" list");
    }
    path.Push("objects");
    for (size_t i = 0; i < list->size(); ++i) {
        const JsonValue& node = (*list)[i];
        const JsonValue* name = node.is_object() ? node.Find("name") : nullptr;
        // Compares the name written in the scene file. An instance that takes its name from its
        // prefab has none here and is skipped. If several entries carry a wanted name, each of
        // them is built.
        if (!name || !name->is_string() ||
            std::find(names.begin(), names.end(), name->String()) == names.end()) {
            continue;
        }
        // The index in the full list, not among the roots built, so that errors point to the right
        // entry of the file.
        path.Push(i);
        built.push_back(BuildObject(ctx, path, node));
        path.Pop();
    }
    path.Pop();
    std::vector<GameObject*> roots;
    for (auto& b : built) {
        roots.push_back(b.get());
    }
    // Partial, because most targets may be in roots that were not asked for.
    ResolveRefs(ctx, roots, false, true);
    return built;
}

// The document's root is the object itself, so the path starts empty. References are resolved
// relative to that object and do not name it. The tree is not validated here; its required fields
// are checked in a scene that uses it, where overrides may have filled them.
std::unique_ptr<GameObject> ContentLoader::BuildPrefab(AssetDatabase& db, const std::string& relativePath) {
    const std::shared_ptr<const JsonDocument> document = ReadDocument(db, relativePath);
    const JsonDocument& doc = *document;
    LoadContext ctx{db, doc, {}, {}, {}, {}, {}};
    JsonPath path;
    auto root = BuildObject(ctx, path, doc.Root());
    ResolveRefs(ctx, {root.get()}, true);
    return root;
}

std::unique_ptr<DataAsset> ContentLoader::BuildDataAsset(AssetDatabase& db, const std::string& relativePath) {
    const std::shared_ptr<const JsonDocument> document = ReadDocument(db, relativePath);
    const JsonDocument& doc = *document;
    LoadContext ctx{db, doc, {}, {}, {}, {}, {}};
    JsonPath path;
    if (!doc.Root().is_object() || !doc.Root().contains("type") || !doc.Root()["type"].is_string()) {
        doc.Fail("", "a data asset must be an object with a \"type\" string");
    }
    std::string typeName = doc.Root()["type"].Str();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->kind != TypeKind::Asset || !type->create) {
        // Covers an unknown name, a type of another kind and one that cannot be created. The
        // suggestions list creatable asset types only, so a component's name is not offered.
        doc.Fail("/type", fmt::format("unknown asset type '{}' (closest: {})", typeName,
                                      ClosestNames(typeName, CreatableNames(TypeKind::Asset))));
    }
    std::unique_ptr<Object> made = type->create();
    auto* asset = dynamic_cast<DataAsset*>(made.get());
    if (!asset) {
        doc.Fail("/type", fmt::format("'{}' is not a data asset type", typeName));
    }
    // Ownership moves from the Object pointer to a DataAsset pointer. Nothing between these two
    // lines can throw, so the asset is never freed twice.
    std::unique_ptr<DataAsset> owned(asset);
    made.release();
    // The same rule as in AssetDatabase::AddAsset: 'items/sword.asset.json' is named 'sword'.
    std::string name = relativePath.substr(relativePath.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    // Identity and database are set before the fields are read, so they are in place when OnLoaded
    // runs.
    owned->SetAssetIdentity(relativePath, name);
    owned->SetSourceDatabase(&db);
    ReadObjectFields(ctx, path, doc.Root(), *type, owned.get(), {"type"});
    // A data asset has no object tree in which a path could be looked up. The queue is examined
    // after reading, and the first entry tells where the reference was written.
    if (!ctx.refs.empty()) {
        doc.Fail(ctx.refs.front().pointer,
                 "a data asset cannot refer to objects by path; use {\"asset\": ...}");
    }
    std::string error;
    // Called after the fields are filled, so the asset can check them together. A refusal fails
    // the load, and nothing reaches the database's cache.
    if (!owned->OnLoaded(error)) {
        // "/pointer: message" locates the fault at the value the pointer names.
        size_t split = error.find(": ");
        // Split as in ValidateTree. '/levels/3: too low' becomes the pointer '/levels/3' and the
        // message 'too low'; text without that form is reported against the whole document.
        if (!error.empty() && error.front() == '/' && split != std::string::npos && error.find(' ') > split) {
            doc.Fail(error.substr(0, split), error.substr(split + 2));
        }
        doc.Fail("", error);
    }
    std::vector<std::string> warnings;
    // Gathered only after OnLoaded has accepted the content. Warnings are logged and do not stop
    // the asset from being returned.
    owned->CollectLoadWarnings(warnings);
    for (const std::string& warning : warnings) {
        size_t split = warning.find(": ");
        bool located = !warning.empty() && warning.front() == '/' && split != std::string::npos &&
                       warning.find(' ') > split;
        Log::Warning(located ? doc.Format(warning.substr(0, split), warning.substr(split + 2))
                             : doc.Format("", warning));
    }
    return owned;
}

} // namespace engine
