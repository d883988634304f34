// The preference file reader on arbitrary bytes; an accepted store must write and read back equal.

#include "engine/prefs/PrefsText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PrefsValues values;
    std::string problem;
    if (!engine::ParsePrefsText(text, values, problem)) {
        return 0;
    }
    engine::PrefsValues again;
    if (!engine::ParsePrefsText(engine::WritePrefsText(values), again, problem) || again != values) {
        __builtin_trap();
    }
    return 0;
}
