/*
 * Maps a component's runtime type to named callables and finds them through the type's registered
 * bases. Registration fills one process-wide table; Find and Names both read it while ForEachType
 * walks from the target's dynamic type towards the root. Find stops at the first match, so a
 * derived type's method hides a base's method of the same name, while Names goes through the whole
 * chain.
 */
#include "engine/event/MethodRegistry.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <unordered_map>
#include <utility>

namespace engine {

namespace {
using MethodList = std::vector<std::pair<std::string, MethodRegistry::Method>>;
// Built on first use, so registrars that run during static initialisation of other .cpp files find
// the table ready in whatever order they run.
std::unordered_map<std::type_index, MethodList>& Methods() {
    static std::unordered_map<std::type_index, MethodList> methods;
    return methods;
}

// The dynamic type first, then its registered bases.
template <class F> void ForEachType(const Component& target, F&& fn) {
    std::type_index dynamicType(typeid(target));
    if (fn(dynamicType)) {
        return;
    }
    // A type unknown to the TypeRegistry has no known bases, so just its own methods are seen.
    const TypeInfo* info = TypeRegistry::Instance().Find(dynamicType);
    for (const TypeInfo* t = info ? info->Base() : nullptr; t; t = t->Base()) {
        if (fn(t->type)) {
            return;
        }
    }
}
} // namespace

void MethodRegistry::Add(std::type_index type, std::string name, Method method) {
    auto& list = Methods()[type];
    for (auto& [n, m] : list) {
        if (n == name) {
            m = std::move(method);
            return;
        }
    }
    list.emplace_back(std::move(name), std::move(method));
}

const MethodRegistry::Method* MethodRegistry::Find(const Component& target, std::string_view name) {
    const Method* found = nullptr;
    ForEachType(target, [&](std::type_index type) {
        auto it = Methods().find(type);
        if (it != Methods().end()) {
            for (auto& [n, m] : it->second) {
                if (n == name) {
                    // Points into the type's list: a later Add for the same type may move the
                    // entries and leave the pointer dangling.
                    found = &m;
                    return true;
                }
            }
        }
        return false;
    });
    return found;
}

std::string MethodRegistry::Names(const Component& target) {
    std::string names;
    ForEachType(target, [&](std::type_index type) {
        auto it = Methods().find(type);
        if (it != Methods().end()) {
            for (auto& [n, m] : it->second) {
                names += names.empty() ? n : ", " + n;
            }
        }
        return false;
    });
    return names.empty() ? "none" : names;
}

} // namespace engine
