// The JSON reader on arbitrary bytes: it must refuse or accept without a crash, a hang or a leak,
// and every accepted tree must be walkable and locatable.

#include "engine/content/JsonDocument.h"
#include "engine/content/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Walks the tree as the loader does, building pointers on the way.
void Walk(const engine::JsonDocument& doc, const engine::JsonValue& v, engine::JsonPath& path, int& budget) {
    if (--budget < 0) {
        return;
    }
    if (v.is_string() && !engine::IsValidUtf8(v.String())) {
        __builtin_trap(); // every string the reader hands out is UTF-8
    }
    if (v.is_object()) {
        for (const engine::JsonMember& m : v.Members()) {
            if (!engine::IsValidUtf8(m.key)) {
                __builtin_trap();
            }
            if (v.Find(m.key) == nullptr) {
                __builtin_trap(); // every member must be found by its own key
            }
            path.Push(m.key);
            Walk(doc, m.value, path, budget);
            path.Pop();
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
            path.Push(i);
            Walk(doc, v[i], path, budget);
            path.Pop();
        }
    } else if (budget % 64 == 0) {
        // Locating a value for a message must work on anything the reader accepted.
        (void)doc.Format(path.Pointer(), "probe");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::JsonDocument doc = engine::JsonDocument::Parse("fuzz.json", std::move(text));
        engine::JsonPath path;
        int budget = 4096;
        Walk(doc, doc.Root(), path, budget);
    } catch (const engine::ContentError&) {
        // A located refusal is the expected outcome for most inputs.
    }
    return 0;
}
