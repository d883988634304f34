#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line.
enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// An RGBA colour a log line may be shown in (components 0..1).
struct LogColor {
    float r = 1, g = 1, b = 1, a = 1;
};

/// Receives every log line written through Log.
class LogSink {
public:
    virtual ~LogSink() = default;
    /// One line; `color` is null when the caller asked for no colour.
    virtual void Write(LogLevel level, std::string_view message, const LogColor* color) = 0;
};

/// The engine's log: a fan-out to the registered sinks. The console sink is registered by default
/// and colours its lines when stderr is a terminal.
class Log {
public:
    /// Writes one line to every sink.
    static void Write(LogLevel level, std::string_view message, const LogColor* color = nullptr);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    /// Adds a sink; it must outlive its registration (see ScopedLogSink).
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// Turns the console sink on or off (tests keep their output quiet this way).
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

/// Registers a sink for its lifetime.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink* sink) : _sink(sink) { Log::AddSink(sink); }
    ~ScopedLogSink() { Log::RemoveSink(_sink); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* _sink;
};

/// A sink that keeps every line, for tests.
class RecordingLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message, const LogColor*) override {
        lines.push_back({level, std::string(message)});
    }
    /// True when some line of that level contains `text`.
    bool Contains(std::string_view text, LogLevel level) const;
    /// True when some line of any level contains `text`.
    bool Contains(std::string_view text) const;
    std::vector<Line> lines;
};

} // namespace engine
