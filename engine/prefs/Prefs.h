#pragma once

#include <string>
#include <string_view>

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
    static void DeleteKey(std::string_view key);
};

} // namespace engine
