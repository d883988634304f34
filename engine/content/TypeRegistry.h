#pragma once

#include "engine/content/FieldTraits.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Component;

/// One registered field: its name in content, how to read, copy and write it, and its range.
struct FieldInfo {
    std::string name;
    std::unique_ptr<FieldAccess> access;
    bool hasRange = false;
    double min = 0.0;
    double max = 0.0;
    /// A reference that content must set: a scene leaving it empty fails to load.
    bool required = false;
};

/// What a registered type is.
enum class TypeKind { Component, Asset, Struct };

/// The field table and factory of one component, asset or record type.
struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    TypeKind kind = TypeKind::Struct;
    /// Makes a new instance (components and assets); null for abstract types and records.
    std::function<std::unique_ptr<Object>()> create;
    /// Makes a default record (records only), for the designer reference's defaults.
    std::shared_ptr<void> (*createRecord)() = nullptr;
    /// Converts an Object* of this type into the pointer the field accessors expect.
    void* (*fromObject)(Object*) = nullptr;
    bool ticks = false;
    bool lateTicks = false;
    /// The registered base class, looked up on first use (registration order across files is free).
    std::type_index baseType = std::type_index(typeid(void));
    /// This type's own fields; a base's fields are reached through Base().
    std::vector<FieldInfo> fields;
    /// Fields this type no longer has, with a note for the designer: older content that still
    /// writes them loads, with a warning, instead of failing.
    std::vector<std::pair<std::string, std::string>> retiredFields;

    const TypeInfo* Base() const;
    /// Finds a field here or in a base; `owner` receives the type that declares it.
    const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** owner = nullptr) const;
    /// The note of a retired field here or in a base, or null.
    const std::string* FindRetiredField(std::string_view fieldName) const;
    /// Calls fn(field, declaringType) for the base's fields first, then this type's.
    template <class Fn> void ForEachField(Fn&& fn) const {
        if (const TypeInfo* base = Base()) {
            base->ForEachField(fn);
        }
        for (auto& f : fields) {
            fn(f, *this);
        }
    }
    /// True when this type is `other` or derives from it (by registered bases).
    bool IsA(const TypeInfo& other) const;
    /// True when this type or a registered base has that name.
    bool IsA(std::string_view typeName) const;

private:
    mutable const TypeInfo* _base = nullptr;
    mutable bool _baseResolved = false;
};

/// Every registered type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }
    /// The registered type of an object's dynamic type.
    const TypeInfo* FindFor(const Object& object) const;
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return _types; }

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
};

/// Builds the field table of type C: `t.Field("_topSpeed", &C::_topSpeed).Range(0, 100);`
template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// Registers a member as a field under `name` (the C++ member's name by convention).
    template <class F, class M> TypeBuilder& Field(const char* name, F M::*member) {
        static_assert(std::is_base_of_v<M, C> || std::is_same_v<M, C>,
                      "the member must belong to C or a base");
        FieldInfo f;
        f.name = name;
        f.access = std::make_unique<MemberAccess<C, F>>(static_cast<F C::*>(member));
        _info.fields.push_back(std::move(f));
        return *this;
    }
    /// Limits the last field's numeric value (also each element of a list).
    TypeBuilder& Range(double min, double max) {
        auto& f = _info.fields.back();
        f.hasRange = true;
        f.min = min;
        f.max = max;
        return *this;
    }
    /// Marks the last field as required: a scene whose object leaves this reference empty fails to
    /// load, so a missing authored reference is found by the validator rather than in play.
    TypeBuilder& Required() {
        _info.fields.back().required = true;
        return *this;
    }
    /// Declares a field the type no longer has: content that still writes it loads with a warning
    /// that carries `note` (what replaced it).
    TypeBuilder& Retired(const char* name, const char* note) {
        _info.retiredFields.emplace_back(name, note);
        return *this;
    }
    /// Declares the registered base class B, whose fields this type then has too.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, C> && std::is_base_of_v<Object, B>);
        _info.baseType = std::type_index(typeid(B));
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace detail {

template <class T> TypeInfo& RegisterType(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Component, T>) {
        info->kind = TypeKind::Component;
        info->ticks = OverridesTick<T>();
        info->lateTicks = OverridesLateTick<T>();
    } else if constexpr (std::is_base_of_v<Object, T>) {
        info->kind = TypeKind::Asset;
    } else {
        info->kind = TypeKind::Struct;
        if constexpr (std::is_default_constructible_v<T>) {
            info->createRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        }
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        info->fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        }
    }
    TypeInfo& registered = TypeRegistry::Instance().Add(std::move(info));
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
        TypeBuilder<T> builder(registered);
        T::Reflect(builder);
    }
    return registered;
}

template <class T> struct Registrar {
    explicit Registrar(const char* name) { RegisterType<T>(name); }
};

} // namespace detail

/// Registers a type once at start-up under its content name; call inside the type's namespace,
/// in its .cpp. The type may define `static void Reflect(engine::TypeBuilder<T>&)` for its fields.
#define CLEARWAY_REGISTER_NAMED(TYPE, NAME)                                                                  \
    static const ::engine::detail::Registrar<TYPE> CLEARWAY_CONCAT(s_clearwayRegistrar, __LINE__) {          \
        NAME                                                                                                 \
    }
#define CLEARWAY_REGISTER(TYPE) CLEARWAY_REGISTER_NAMED(TYPE, #TYPE)
#define CLEARWAY_CONCAT_INNER(a, b) a##b
#define CLEARWAY_CONCAT(a, b) CLEARWAY_CONCAT_INNER(a, b)

} // namespace engine
