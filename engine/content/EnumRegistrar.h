#pragma once

#include "engine/content/FieldTraits.h"

#include <string_view>

namespace engine {

namespace detail {

/// Splits a stringised enumerator list ("Open, Close" or "A = 2, B") into names and values, numbered
/// as the compiler numbers them: from 0, or from the last explicit integer. Stops the program with a
/// message on an initialiser that is not an integer literal, since content could not name it.
std::vector<std::pair<std::string, int64_t>> ParseEnumerators(std::string_view enumName,
                                                              std::string_view list);

/// Registers the value names of E at start-up; made by CLEARWAY_ENUM and CLEARWAY_NESTED_ENUM.
template <class E> struct EnumRegistrar {
    EnumRegistrar(const char* name, const char* enumerators) {
        RegisterEnum<E>(name, ParseEnumerators(name, enumerators));
    }
};

} // namespace detail

} // namespace engine

/// Declares `enum class NAME { values }` at namespace scope and registers its value names, so that
/// content may write them as strings ("Close") as well as numbers. The values are written once, here:
/// `CLEARWAY_ENUM(RotationDir, None, Left, Right);`. An explicit value must be an integer literal.
#define CLEARWAY_ENUM(NAME, ...)                                                                             \
    enum class NAME { __VA_ARGS__ };                                                                         \
    inline const ::engine::detail::EnumRegistrar<NAME> CLEARWAY_ENUM_CONCAT(s_clearwayEnum, NAME) {          \
#NAME, #__VA_ARGS__                                                                                  \
    }

/// The same for an enumeration nested in a class, written inside the class body:
/// `CLEARWAY_NESTED_ENUM(BridgeState, Open, Close);` declares `BridgeStateManager::BridgeState`.
/// Not inside a class template: its registration would wait until something used it.
#define CLEARWAY_NESTED_ENUM(NAME, ...)                                                                      \
    enum class NAME { __VA_ARGS__ };                                                                         \
    static inline const ::engine::detail::EnumRegistrar<NAME> CLEARWAY_ENUM_CONCAT(s_clearwayEnum, NAME) {   \
#NAME, #__VA_ARGS__                                                                                  \
    }

#define CLEARWAY_ENUM_CONCAT_INNER(a, b) a##b
#define CLEARWAY_ENUM_CONCAT(a, b) CLEARWAY_ENUM_CONCAT_INNER(a, b)
