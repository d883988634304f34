/*
 * Sends each log line first to stderr, if the console is on, and then to the registered sinks in
 * the order they were added. The sinks and console settings live in one shared state without a
 * lock. Sinks are held as plain pointers, so a sink has to be removed before it is destroyed.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <fmt/color.h>
#include <fmt/core.h>
#include <unistd.h>

namespace engine {

namespace {

struct LogState {
    std::vector<LogSink*> sinks;
#ifdef CLEARWAY_DEVICE_BUILD
    bool console = false; // a device build prints nothing
#else
    bool console = true;
#endif
    // Checked once, when the state is first used, so redirected output gets no colour codes.
    bool colour = isatty(fileno(stderr)) != 0;
};

// A local static is built on first use, so static initialisers elsewhere can already log or add
// sinks.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "log";
}

void WriteConsole(LogLevel level, std::string_view message, const LogColor* color) {
    auto& s = State();
    if (!s.colour) {
        fmt::print(stderr, "[{}] {}\n", LevelName(level), message);
        return;
    }
    LogColor c = color ? *color
                       : (level == LogLevel::Error     ? LogColor{1, 0.3f, 0.3f, 1}
                          : level == LogLevel::Warning ? LogColor{1, 0.92f, 0.02f, 1}
                                                       : LogColor{0.85f, 0.85f, 0.85f, 1});
    // Adding 0.5 rounds to the nearest byte instead of cutting down: 0.92 gives 234.6, then 235.
    // Clamping first keeps the cast in range.
    auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    fmt::print(stderr, fmt::fg(fmt::rgb(to8(c.r), to8(c.g), to8(c.b))), "[{}] {}", LevelName(level), message);
    // Printed apart from the styled text so the colour is reset before the line ends.
    fmt::print(stderr, "\n");
}

} // namespace

void Log::Write(LogLevel level, std::string_view message, const LogColor* color) {
    auto& s = State();
    if (s.console) {
        WriteConsole(level, message, color);
    }
    // Index loop: a sink may register another while writing.
    for (size_t i = 0; i < s.sinks.size(); ++i) {
        s.sinks[i]->Write(level, message, color);
    }
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    auto& v = State().sinks;
    // Removes every entry equal to the pointer, so a sink added twice is gone after one call.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}
bool Log::ConsoleEnabled() {
    return State().console;
}

bool RecordingLogSink::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
        return l.level == level && l.message.find(text) != std::string::npos;
    });
}

bool RecordingLogSink::Contains(std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.message.find(text) != std::string::npos; });
}

} // namespace engine
