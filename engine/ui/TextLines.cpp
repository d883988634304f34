/*
 * Decodes one UTF-8 code point per call; `i` must be below the text's size and moves at least one
 * byte, so loops end even on malformed text.
 */
#include "engine/ui/TextLines.h"

namespace engine {

uint32_t NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t c = byte(i++);
    if (c < 0x80) {
        return c;
    }
    const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        return '?';
    }
    // Payload bits of the lead byte: 0xC3 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence stays unread, so the next call decodes it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            return '?';
        }
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

} // namespace engine
