/*
 * Three log channels check their own switch and then share one writer, each passing its own
 * colour. The switches and colours are static, so a change affects every caller in the program.
 */
#include "foundation/logging/DebugUtils.h"

#include "engine/log/Log.h"

namespace tools {

namespace {
// With CLEARWAY_DEVICE_BUILD defined the body is empty and messages end here, though callers have
// already built their strings.
[[maybe_unused]] void Write(engine::LogLevel level, std::string_view message, const glm::vec4& color) {
#ifndef CLEARWAY_DEVICE_BUILD
    engine::LogColor c{color.r, color.g, color.b, color.a};
    engine::Log::Write(level, message, &c);
#endif
}
} // namespace

void DebugUtils::Log(std::string_view message) {
    if (s_IsLogEnabled) {
        Write(engine::LogLevel::Info, message, s_LogColor);
    }
}

void DebugUtils::LogWarning(std::string_view message) {
    if (s_IsWarningEnabled) {
        Write(engine::LogLevel::Warning, message, s_WarningColor);
    }
}

void DebugUtils::LogError(std::string_view message) {
    if (s_IsErrorEnabled) {
        Write(engine::LogLevel::Error, message, s_ErrorColor);
    }
}

void DebugUtils::ResetToDefaults() {
    s_IsLogEnabled = s_IsWarningEnabled = s_IsErrorEnabled = true;
    s_LogColor = DEFAULT_LOG_COLOR;
    s_WarningColor = DEFAULT_WARNING_COLOR;
    s_ErrorColor = DEFAULT_ERROR_COLOR;
}

} // namespace tools
