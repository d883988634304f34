/*
 * Converts key codes to text and back through one table, indexed by the numeric value of the
 * enumerator. Going to text is a bounds-checked lookup; going back is a linear scan for an exact
 * match. Replay files store these strings, so changing one makes files with the old spelling fail
 * to parse.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {
// Entries must stay in the order of the KeyCode enumerators: Space has value 41, so "Space" sits
// at index 41. A missing entry still compiles, but it shifts the later names down and leaves an
// empty string at the end.
constexpr std::array<std::string_view, KEY_CODE_COUNT> NAMES = {"",           "A",           "B",
                                                                "C",          "D",           "E",
                                                                "F",          "G",           "H",
                                                                "I",          "J",           "K",
                                                                "L",          "M",           "N",
                                                                "O",          "P",           "Q",
                                                                "R",          "S",           "T",
                                                                "U",          "V",           "W",
                                                                "X",          "Y",           "Z",
                                                                "Alpha0",     "Alpha1",      "Alpha2",
                                                                "Alpha3",     "Alpha4",      "Alpha5",
                                                                "Alpha6",     "Alpha7",      "Alpha8",
                                                                "Alpha9",     "UpArrow",     "DownArrow",
                                                                "LeftArrow",  "RightArrow",  "Space",
                                                                "Escape",     "Return",      "Tab",
                                                                "Backspace",  "Delete",      "LeftShift",
                                                                "RightShift", "LeftControl", "RightControl",
                                                                "LeftAlt",    "RightAlt",    "F1",
                                                                "F2",         "F3",          "F4",
                                                                "F5",         "F6",          "F7",
                                                                "F8",         "F9",          "F10",
                                                                "F11",        "F12"};
} // namespace

std::string_view KeyCodeName(KeyCode key) {
    // The check catches integers cast to KeyCode that lie past the last key. The returned views
    // refer to string literals, so they stay valid for the whole run.
    auto i = static_cast<size_t>(key);
    return i < NAMES.size() ? NAMES[i] : std::string_view{};
}

KeyCode KeyCodeFromName(std::string_view name) {
    if (name.empty()) {
        return KeyCode::None;
    }
    // Index 0 is skipped because it belongs to None, which is also the result when nothing
    // matches.
    for (size_t i = 1; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return KeyCode::None;
}

} // namespace engine
