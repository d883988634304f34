#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

/// One line of the `--events` trace, filled field by field.
class TraceRecord {
public:
    virtual ~TraceRecord() = default;
    virtual void Set(std::string_view key, double value) = 0;
    virtual void Set(std::string_view key, int64_t value) = 0;
    virtual void Set(std::string_view key, bool value) = 0;
    virtual void Set(std::string_view key, std::string_view value) = 0;
    virtual void Set(std::string_view key, const glm::vec3& value) = 0;
    void Set(std::string_view key, int value) { Set(key, static_cast<int64_t>(value)); }
    void Set(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
    void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
};

/// The `--events` trace: one JSON line per game event, scene load, preference write, sound,
/// vibration and warning. Every line carries the frame number and game time.
class Trace {
public:
    /// Starts writing to `path` (replacing it); false with `error` when it cannot be opened.
    static bool Open(const std::string& path, std::string& error);
    /// Flushes and stops.
    static void Close();
    /// True while a trace is being written; check before building a record.
    static bool Enabled();
    /// Writes one line of kind `kind` ("event", "scene", "pref", "sound", "haptic", "log"); `fill`
    /// adds the fields.
    template <class Fill> static void Write(std::string_view kind, Fill&& fill) {
        if (!Enabled()) {
            return;
        }
        auto record = Begin(kind);
        fill(*record);
        End(std::move(record));
    }
    /// Adds the sender's object path from its scene root ("Bridge2/Brake") and world position (when
    /// it has an object). References in event arguments are written as paths too.
    static void SetSender(TraceRecord& record, const Object* sender);

private:
    static std::unique_ptr<TraceRecord> Begin(std::string_view kind);
    static void End(std::unique_ptr<TraceRecord> record);
};

} // namespace engine
