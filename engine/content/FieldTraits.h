#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// Names of an enumeration's values, for content that writes them as strings.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
    const char* NameOf(int64_t value) const;
};

/// Registers the value names of enumeration E (content may then use names or numbers).
class EnumRegistry {
public:
    static void Add(std::type_index type, EnumInfo info);
    static const EnumInfo* Find(std::type_index type);
    /// Every registered enumeration, by name.
    static std::vector<const EnumInfo*> All();
};
template <class E> void RegisterEnum(std::string name, std::vector<std::pair<std::string, int64_t>> values) {
    EnumRegistry::Add(std::type_index(typeid(E)), EnumInfo{std::move(name), std::move(values)});
}

/// The content name of a registered type (components, assets, records), or a readable C++ name for
/// an unregistered one (an interface a reference may point at). For the designer reference.
std::string DescribeType(std::type_index type);
/// The same from a C++ type's `typeid(T).name()`.
std::string DescribeTypeName(const char* typeidName);
/// "enum Name (A, B, C)" for a registered enumeration, else "enum".
std::string DescribeEnum(std::type_index type);

/// Where a reference read from content goes: the reader resolves the path or asset and calls
/// `assign`, which converts the target to the field's type (false when it cannot).
struct RefSlot {
    void* ref = nullptr;
    bool (*assign)(void* ref, Object* target) = nullptr;
    const char* expected = "";
};

/// Reads one value from content into a field; implemented by the engine's JSON loader. Errors are
/// reported by the reader with the file, line, column and JSON pointer of the value.
class ValueReader {
public:
    virtual ~ValueReader() = default;
    virtual void Read(bool& v) = 0;
    virtual void Read(int32_t& v) = 0;
    virtual void Read(int64_t& v) = 0;
    virtual void Read(uint32_t& v) = 0;
    virtual void Read(float& v) = 0;
    virtual void Read(double& v) = 0;
    virtual void Read(std::string& v) = 0;
    virtual void Read(glm::vec2& v) = 0;
    virtual void Read(glm::vec3& v) = 0;
    virtual void Read(glm::vec4& v) = 0;
    virtual void Read(glm::quat& v) = 0;
    virtual void Read(LayerMask& v) = 0;
    virtual void ReadEnum(int64_t& v, std::type_index type) = 0;
    virtual void ReadRef(const RefSlot& slot) = 0;
    /// Reads a registered record type.
    virtual void ReadStruct(void* record, std::type_index type) = 0;
    /// Enters a list; returns its length. Each element is read between Element and EndElement.
    virtual size_t BeginArray() = 0;
    virtual void Element(size_t index) = 0;
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;
};

/// Writes a field's value (the `--events` trace and debugging tools).
class ValueWriter {
public:
    virtual ~ValueWriter() = default;
    virtual void Write(bool v) = 0;
    virtual void Write(int64_t v) = 0;
    virtual void Write(double v) = 0;
    virtual void Write(const std::string& v) = 0;
    virtual void Write(const float* v, int count) = 0;
    virtual void WriteRef(const Object* target) = 0;
    virtual void WriteStruct(const void* record, std::type_index type) = 0;
    virtual void BeginArray() = 0;
    virtual void EndArray() = 0;
};

/// Maps objects of a copied tree to their copies while fields are copied.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    /// The copy of `source` when it is inside the copied tree, otherwise `source` itself.
    virtual Object* Remap(Object* source) const = 0;
    virtual void CopyStruct(void* dst, const void* src, std::type_index type) = 0;
};

namespace detail {
template <class T> T* ConvertRefTarget(Object* target);
template <class T> bool AssignRef(void* slot, Object* target) {
    auto& ref = *static_cast<Ref<T>*>(slot);
    if (!target) {
        ref.Reset();
        return true;
    }
    T* converted = ConvertRefTarget<T>(target);
    if (!converted) {
        return false;
    }
    ref.Reset(converted);
    return true;
}
template <class T> Object* RefTargetObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return target;
    } else {
        return dynamic_cast<Object*>(target);
    }
}
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
} // namespace detail

/// How each field type is read, copied and written. Records (plain structs) must be registered.
template <class F, class Enable = void> struct FieldTraits {
    static std::string Describe() { return "record " + DescribeType(std::type_index(typeid(F))); }
    static void Read(F& v, ValueReader& r) { r.ReadStruct(&v, std::type_index(typeid(F))); }
    static void Copy(F& dst, const F& src, CopyContext& ctx) {
        ctx.CopyStruct(&dst, &src, std::type_index(typeid(F)));
    }
    static void Write(const F& v, ValueWriter& w) { w.WriteStruct(&v, std::type_index(typeid(F))); }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> || std::is_same_v<F, std::string> ||
                                       std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> ||
                                       std::is_same_v<F, glm::vec4> || std::is_same_v<F, glm::quat> ||
                                       std::is_same_v<F, LayerMask>>> {
    static std::string Describe() {
        if constexpr (std::is_same_v<F, bool>) {
            return "bool";
        } else if constexpr (std::is_integral_v<F>) {
            return std::is_unsigned_v<F> ? "unsigned int" : "int";
        } else if constexpr (std::is_floating_point_v<F>) {
            return "number";
        } else if constexpr (std::is_same_v<F, std::string>) {
            return "string";
        } else if constexpr (std::is_same_v<F, glm::vec2>) {
            return "vector [x, y]";
        } else if constexpr (std::is_same_v<F, glm::vec3>) {
            return "vector [x, y, z]";
        } else if constexpr (std::is_same_v<F, glm::vec4>) {
            return "colour [r, g, b(, a)]";
        } else if constexpr (std::is_same_v<F, glm::quat>) {
            return "rotation: Euler degrees [x, y, z] or quaternion [x, y, z, w]";
        } else {
            return "layer mask: list of layer names or an integer";
        }
    }
    static void Read(F& v, ValueReader& r) { r.Read(v); }
    static void Copy(F& dst, const F& src, CopyContext&) { dst = src; }
    static void Write(const F& v, ValueWriter& w) {
        if constexpr (std::is_same_v<F, bool>) {
            w.Write(v);
        } else if constexpr (std::is_integral_v<F>) {
            w.Write(static_cast<int64_t>(v));
        } else if constexpr (std::is_floating_point_v<F>) {
            w.Write(static_cast<double>(v));
        } else if constexpr (std::is_same_v<F, std::string>) {
            w.Write(v);
        } else if constexpr (std::is_same_v<F, LayerMask>) {
            w.Write(static_cast<int64_t>(v.value));
        } else if constexpr (std::is_same_v<F, glm::quat>) {
            float q[4] = {v.x, v.y, v.z, v.w};
            w.Write(q, 4);
        } else {
            w.Write(&v[0], F::length());
        }
    }
};

template <class F> struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static std::string Describe() { return DescribeEnum(std::type_index(typeid(F))); }
    static void Read(F& v, ValueReader& r) {
        int64_t raw = static_cast<int64_t>(v);
        r.ReadEnum(raw, std::type_index(typeid(F)));
        v = static_cast<F>(raw);
    }
    static void Copy(F& dst, const F& src, CopyContext&) { dst = src; }
    static void Write(const F& v, ValueWriter& w) {
        const EnumInfo* info = EnumRegistry::Find(std::type_index(typeid(F)));
        const char* name = info ? info->NameOf(static_cast<int64_t>(v)) : nullptr;
        if (name) {
            w.Write(std::string(name));
        } else {
            w.Write(static_cast<int64_t>(v));
        }
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    static std::string Describe() { return "reference to " + DescribeType(std::type_index(typeid(T))); }
    static void Read(Ref<T>& v, ValueReader& r) {
        r.ReadRef(RefSlot{&v, &detail::AssignRef<T>, typeid(T).name()});
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, CopyContext& ctx) {
        T* target = src.Get();
        if (!target) {
            dst.Reset();
            return;
        }
        Object* object = detail::RefTargetObject(target);
        Object* mapped = object ? ctx.Remap(object) : nullptr;
        if (!mapped || mapped == object || !detail::AssignRef<T>(&dst, mapped)) {
            dst = src;
        }
    }
    static void Write(const Ref<T>& v, ValueWriter& w) {
        T* target = v.Get();
        w.WriteRef(target ? detail::RefTargetObject(target) : nullptr);
    }
};

template <class T, class A> struct FieldTraits<std::vector<T, A>> {
    static std::string Describe() { return "list of " + FieldTraits<T>::Describe(); }
    static void Read(std::vector<T, A>& v, ValueReader& r) {
        size_t n = r.BeginArray();
        v.clear();
        v.resize(n);
        for (size_t i = 0; i < n; ++i) {
            r.Element(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldTraits<bool>::Read(b, r);
                v[i] = b;
            } else {
                FieldTraits<T>::Read(v[i], r);
            }
            r.EndElement();
        }
        r.EndArray();
    }
    static void Copy(std::vector<T, A>& dst, const std::vector<T, A>& src, CopyContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                dst[i] = src[i];
            } else {
                FieldTraits<T>::Copy(dst[i], src[i], ctx);
            }
        }
    }
    static void Write(const std::vector<T, A>& v, ValueWriter& w) {
        w.BeginArray();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                w.Write(static_cast<bool>(v[i]));
            } else {
                FieldTraits<T>::Write(v[i], w);
            }
        }
        w.EndArray();
    }
};

/// Type-erased access to one field of a registered type.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void Read(void* instance, ValueReader& r) const = 0;
    virtual void Copy(void* dst, const void* src, CopyContext& ctx) const = 0;
    virtual void Write(const void* instance, ValueWriter& w) const = 0;
    /// True for a reference that points at nothing (required fields must not be left so).
    virtual bool IsUnset(const void* instance) const { return false; }
    /// The field's type as the designer reference names it.
    virtual std::string Describe() const = 0;
};

template <class C, class F> class MemberAccess final : public FieldAccess {
public:
    explicit MemberAccess(F C::*member) : _member(member) {}
    void Read(void* instance, ValueReader& r) const override {
        FieldTraits<F>::Read(static_cast<C*>(instance)->*_member, r);
    }
    void Copy(void* dst, const void* src, CopyContext& ctx) const override {
        FieldTraits<F>::Copy(static_cast<C*>(dst)->*_member, static_cast<const C*>(src)->*_member, ctx);
    }
    void Write(const void* instance, ValueWriter& w) const override {
        FieldTraits<F>::Write(static_cast<const C*>(instance)->*_member, w);
    }
    std::string Describe() const override { return FieldTraits<F>::Describe(); }
    bool IsUnset(const void* instance) const override {
        if constexpr (detail::IsRef<F>::value) {
            return !(static_cast<const C*>(instance)->*_member);
        } else {
            return false;
        }
    }

private:
    F C::*_member;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine::detail {
template <class T> T* ConvertRefTarget(Object* target) {
    GameObject* owner = target->OwnerObject();
    if constexpr (std::is_same_v<T, GameObject>) {
        return owner;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return owner ? &owner->GetTransform() : nullptr;
    } else {
        if (auto* t = dynamic_cast<T*>(target)) {
            return t;
        }
        if (owner) {
            return owner->GetComponent<T>();
        }
        return nullptr;
    }
}
} // namespace engine::detail
