/*
 * Finds a readable class name for messages: the registered content name if the type has one,
 * otherwise the demangled C++ name without its namespaces.
 */
#include "foundation/singleton/Singleton.h"

#include <cxxabi.h>
#include <memory>

namespace tools {

std::string ShortTypeName(const std::type_info& type) {
    if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(type))) {
        return info->name;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name from type_info is used.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop namespaces but keep template arguments readable: "tools::Pool<game::X>" -> "Pool<game::X>".
    size_t angle = name.find('<');
    // The backward search starts at the first '<', so a "::" inside the template arguments is not
    // taken as the cut.
    size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace tools
