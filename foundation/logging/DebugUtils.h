#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace tools {

/// The game's three switchable, coloured log channels. In the device build the log operations
/// write nothing.
class DebugUtils {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    static void UpdateLogStatus(bool isEnabled) { s_IsLogEnabled = isEnabled; }
    static void UpdateWarningStatus(bool isEnabled) { s_IsWarningEnabled = isEnabled; }
    static void UpdateErrorStatus(bool isEnabled) { s_IsErrorEnabled = isEnabled; }
    static void UpdateLogColor(const glm::vec4& color) { s_LogColor = color; }
    static void UpdateWarningColor(const glm::vec4& color) { s_WarningColor = color; }
    static void UpdateErrorColor(const glm::vec4& color) { s_ErrorColor = color; }

    static constexpr glm::vec4 DEFAULT_LOG_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 DEFAULT_WARNING_COLOR{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr glm::vec4 DEFAULT_ERROR_COLOR{1.0f, 0.0f, 0.0f, 1.0f};

    /// Puts every switch and colour back to its default (tests).
    static void ResetToDefaults();

    static inline bool s_IsLogEnabled = true;
    static inline bool s_IsWarningEnabled = true;
    static inline bool s_IsErrorEnabled = true;
    static inline glm::vec4 s_LogColor = DEFAULT_LOG_COLOR;
    static inline glm::vec4 s_WarningColor = DEFAULT_WARNING_COLOR;
    static inline glm::vec4 s_ErrorColor = DEFAULT_ERROR_COLOR;
};

} // namespace tools
