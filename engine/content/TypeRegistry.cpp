/*
 * Keeps the tables of registered types and enumerations, to be looked up by name or C++ type.
 * Registration can run during static initialisation, so both tables are function-local statics,
 * built on first use whatever the file order. Field, retired-field and IsA queries walk from a
 * type up its chain of registered bases, which Base links lazily.
 */
#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Object& object) const {
    return Find(std::type_index(typeid(object)));
}

// Both maps point into the heap object that _types owns, so growth of the vector leaves them
// valid. The keys are copied here: name and type must be set before the call, while fields can
// still be added through the returned reference.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    _byName[ref.name] = &ref;
    _byType[ref.type] = &ref;
    _types.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeInfo::Base() const {
    if (!_baseResolved) {
        // Set before the lookup, so a null result is cached too: asking before the base is
        // registered would leave this type without one for good.
        _baseResolved = true;
        if (baseType != std::type_index(typeid(void))) {
            _base = TypeRegistry::Instance().Find(baseType);
        }
    }
    return _base;
}

// Own fields are searched first, so one hides a base field of the same name. On failure `owner` is
// left unwritten.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** owner) const {
    for (auto& f : fields) {
        if (f.name == fieldName) {
            if (owner) {
                *owner = this;
            }
            return &f;
        }
    }
    if (const TypeInfo* base = Base()) {
        return base->FindField(fieldName, owner);
    }
    return nullptr;
}

const std::string* TypeInfo::FindRetiredField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (auto& [name, note] : t->retiredFields) {
            if (name == fieldName) {
                return &note;
            }
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t->name == typeName) {
            return true;
        }
    }
    return false;
}

namespace {
std::unordered_map<std::type_index, EnumInfo>& Enums() {
    static std::unordered_map<std::type_index, EnumInfo> enums;
    return enums;
}
} // namespace

void EnumRegistry::Add(std::type_index type, EnumInfo info) {
    Enums()[type] = std::move(info);
}

std::vector<const EnumInfo*> EnumRegistry::All() {
    std::vector<const EnumInfo*> out;
    for (auto& [type, info] : Enums()) {
        out.push_back(&info);
    }
    // Hash map order is unspecified; sorting by name makes the listing repeatable.
    std::sort(out.begin(), out.end(), [](const EnumInfo* a, const EnumInfo* b) { return a->name < b->name; });
    return out;
}

const EnumInfo* EnumRegistry::Find(std::type_index type) {
    auto& e = Enums();
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

const char* EnumInfo::NameOf(int64_t value) const {
    for (auto& [n, v] : values) {
        if (v == value) {
            return n.c_str();
        }
    }
    return nullptr;
}

} // namespace engine
