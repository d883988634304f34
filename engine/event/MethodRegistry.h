#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

/// Operations of components that content can call by name (a button's `_onClick` list names a
/// target component and a method). A type registers its callable methods once, in its .cpp:
/// `CLEARWAY_REGISTER_METHOD(LevelCompletePanel, LoadNextScene);`. Methods take no arguments.
/// Lookup follows the content type registry's base classes, so a derived type can call its base's
/// methods.
class MethodRegistry {
public:
    using Method = std::function<void(Component&)>;

    /// Registers `method` under `name` for components of `type` (replacing one of the same name).
    static void Add(std::type_index type, std::string name, Method method);
    /// The same for a member function of T.
    template <class T> static void Register(std::string name, void (T::*method)()) {
        Add(std::type_index(typeid(T)), std::move(name),
            [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    /// The method of that name callable on `target`, or null.
    static const Method* Find(const Component& target, std::string_view name);
    /// The names callable on `target`, comma-separated (for error messages).
    static std::string Names(const Component& target);
};

namespace detail {
template <class T> struct MethodRegistrar {
    MethodRegistrar(const char* name, void (T::*method)()) { MethodRegistry::Register<T>(name, method); }
};
} // namespace detail

/// Makes `TYPE::METHOD()` callable from content under the name "METHOD"; use in TYPE's .cpp.
#define CLEARWAY_REGISTER_METHOD(TYPE, METHOD)                                                               \
    static const ::engine::detail::MethodRegistrar<TYPE> CLEARWAY_METHOD_CONCAT(s_clearwayMethod,            \
                                                                                __LINE__) {                  \
#METHOD, &TYPE::METHOD                                                                               \
    }
#define CLEARWAY_METHOD_CONCAT_INNER(a, b) a##b
#define CLEARWAY_METHOD_CONCAT(a, b) CLEARWAY_METHOD_CONCAT_INNER(a, b)

} // namespace engine
