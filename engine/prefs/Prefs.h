#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Game-facing access to the current world's preference store. Without a store (a world built
/// without one) reads give the defaults and writes are dropped, with one error logged.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    /// True when `key` holds a string rather than an int.
    static bool HoldsString(std::string_view key);
    /// Every stored key that starts with `prefix`, in key order.
    static std::vector<std::string> KeysWithPrefix(std::string_view prefix);
    static void DeleteKey(std::string_view key);
};

} // namespace engine
