// The replay reader on arbitrary text; an accepted replay must also write and read back the same.

#include "engine/input/ReplayFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ReplayData replay;
    std::string error;
    if (!engine::ParseReplay(text, "fuzz.replay.json", replay, error)) {
        if (error.empty()) {
            __builtin_trap(); // a refusal always says why
        }
        return 0;
    }
    if (replay.frames.size() > engine::ReplayData::MAX_FRAMES) {
        __builtin_trap();
    }
    engine::ReplayData again;
    if (!engine::ParseReplay(engine::WriteReplay(replay), "rewritten", again, error) ||
        again.frames != replay.frames) {
        __builtin_trap(); // what the writer writes, the reader reads back
    }
    return 0;
}
