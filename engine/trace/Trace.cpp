/*
 * Writes the trace as one JSON object per line. Open installs an event observer and a log sink,
 * which pass Trace::Write a callback that fills in a record. Begin creates that record with its
 * common fields, and End serializes it to the file. The file handle is the shared state: while it
 * is null, tracing counts as disabled and End drops what it is given.
 */
#include "engine/trace/Trace.h"

#include "engine/content/DataAsset.h"
#include "engine/content/FieldTraits.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/event/Event.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/trace/ObjectPath.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

struct TraceState {
    FILE* file = nullptr;
};

// A function-local static is built on first use, so the state is ready however early tracing is
// called.
TraceState& State() {
    static TraceState state;
    return state;
}

class JsonTraceRecord final : public TraceRecord {
public:
    void Set(std::string_view key, double value) override { json[std::string(key)] = value; }
    void Set(std::string_view key, int64_t value) override { json[std::string(key)] = value; }
    void Set(std::string_view key, bool value) override { json[std::string(key)] = value; }
    void Set(std::string_view key, std::string_view value) override {
        json[std::string(key)] = std::string(value);
    }
    void Set(std::string_view key, const glm::vec3& v) override { json[std::string(key)] = {v.x, v.y, v.z}; }
    Json json;
};

/// Writes argument records into JSON through their registered fields.
class JsonFieldWriter final : public ValueWriter {
public:
    // The top of the stack is where the next value goes. The writer only points at `target`, which
    // must outlive it.
    explicit JsonFieldWriter(Json& target) { _stack.push_back(&target); }
    // Inside an open array the value is appended; anywhere else it replaces what the target holds.
    void Put(Json value) {
        Json& top = *_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
        } else {
            top = std::move(value);
        }
    }
    void Write(bool v) override { Put(v); }
    void Write(int64_t v) override { Put(v); }
    void Write(double v) override { Put(v); }
    void Write(const std::string& v) override { Put(v); }
    void Write(const float* v, int count) override {
        Json a = Json::array();
        for (int i = 0; i < count; ++i) {
            a.push_back(v[i]);
        }
        Put(std::move(a));
    }
    void WriteRef(const Object* target) override {
        // A data asset has no place in the scene: its asset name says which one it is.
        if (const auto* asset = dynamic_cast<const DataAsset*>(target)) {
            Put(asset->AssetName());
            return;
        }
        const GameObject* o = target ? target->OwnerObject() : nullptr;
        Put(o ? Json(ObjectPath(*o)) : Json(nullptr));
    }
    // Each field gets its own writer and a fresh null value, so an array inside one field cannot
    // affect its siblings. An unregistered type yields an empty object.
    void WriteStruct(const void* record, std::type_index type) override {
        Json obj = Json::object();
        if (const TypeInfo* info = TypeRegistry::Instance().Find(type)) {
            for (auto& f : info->fields) {
                Json value;
                JsonFieldWriter inner(value);
                f.access->Write(record, inner);
                obj[f.name] = std::move(value);
            }
        }
        Put(std::move(obj));
    }
    void BeginArray() override {
        Json& top = *_stack.back();
        if (top.is_array()) {
            top.push_back(Json::array());
            // This pointer into the parent's storage stays valid because the parent gets no
            // further elements until EndArray pops the nested array. For [[1,2],[3]], the second
            // inner array is added only after the first is popped.
            _stack.push_back(&top.back());
        } else {
            top = Json::array();
            // Pushes the same target again so that the pop in EndArray stays balanced.
            _stack.push_back(&top);
        }
    }
    void EndArray() override { _stack.pop_back(); }

private:
    std::vector<Json*> _stack;
};

void ObserveEvent(const char* eventName, const Object* sender, const void* args,
                  const std::type_info& argsType) {
    Trace::Write("event", [&](TraceRecord& r) {
        r.Set("name", eventName);
        Trace::SetSender(r, sender);
        // The cast holds because Begin creates no other kind of record. It is needed because
        // nested JSON is stored directly, not through Set.
        auto& jr = static_cast<JsonTraceRecord&>(r);
        Json fields = Json::object();
        if (const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(argsType))) {
            for (auto& f : info->fields) {
                Json value;
                JsonFieldWriter writer(value);
                f.access->Write(args, writer);
                fields[f.name] = std::move(value);
            }
        }
        jr.json["args"] = std::move(fields);
    });
}

/// Warnings and errors go into the trace too, so a run's problems sit beside its events.
class TraceLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message, const LogColor*) override {
        // A warning logged while this sink is writing is dropped; otherwise it would re-enter the
        // sink and could recurse without end.
        if (level < LogLevel::Warning || _writing) {
            return;
        }
        _writing = true;
        Trace::Write("log", [&](TraceRecord& r) {
            r.Set("level", level == LogLevel::Error ? "error" : "warning");
            r.Set("message", message);
        });
        _writing = false;
    }

private:
    bool _writing = false;
};

TraceLogSink& LogSinkInstance() {
    static TraceLogSink sink;
    return sink;
}

} // namespace

// An earlier trace is closed first, so a failed open leaves tracing off with `error` filled in. An
// existing file at `path` is overwritten.
bool Trace::Open(const std::string& path, std::string& error) {
    Close();
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot open the events file '" + path + "' for writing";
        return false;
    }
    State().file = f;
    detail::CurrentEventObserver() = &ObserveEvent;
    Log::AddSink(&LogSinkInstance());
    return true;
}

// Can be called repeatedly: the sink is removed only if a file was open, while the observer is
// cleared either way.
void Trace::Close() {
    auto& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
        Log::RemoveSink(&LogSinkInstance());
    }
    detail::CurrentEventObserver() = nullptr;
}

bool Trace::Enabled() {
    return State().file != nullptr;
}

std::unique_ptr<TraceRecord> Trace::Begin(std::string_view kind) {
    auto r = std::make_unique<JsonTraceRecord>();
    // The ordered JSON type keeps insertion order, so each line starts with frame, time and kind.
    r->json["frame"] = Time::FrameCount();
    r->json["time"] = Time::GameTime();
    r->json["kind"] = std::string(kind);
    return r;
}

void Trace::End(std::unique_ptr<TraceRecord> record) {
    auto& s = State();
    if (!s.file) {
        return;
    }
    // An indent of -1 keeps the record on one line, and line breaks inside strings are escaped.
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string line =
        static_cast<JsonTraceRecord&>(*record).json.dump(-1, ' ', false, Json::error_handler_t::replace);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.file);
    // Flushing after each record hands it to the system at once, so finished lines survive if the
    // process crashes.
    std::fflush(s.file);
}

void Trace::SetSender(TraceRecord& record, const Object* sender) {
    const GameObject* o = sender ? sender->OwnerObject() : nullptr;
    if (o) {
        record.Set("sender", std::string_view(ObjectPath(*o)));
        record.Set("position", o->GetTransform().Position());
    } else {
        auto& jr = static_cast<JsonTraceRecord&>(record);
        // Writes an explicit null so the key is present even without an owning object; position is
        // left out.
        jr.json["sender"] = nullptr;
    }
}

} // namespace engine
