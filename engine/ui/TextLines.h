#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// The code point of the UTF-8 sequence at `i`, moving `i` past it; '?' for a malformed sequence.
uint32_t NextCodePoint(std::string_view text, size_t& i);

/// Breaks text into lines no wider than `maxWidth`: at newlines, and at the last space that keeps a
/// line inside the width (the space is dropped; a single word wider than the line stays whole; a
/// `maxWidth` of 0 or less breaks only at newlines). `advance(codePoint)` is a code point's width in
/// the units of `maxWidth`. `lines` is cleared first and views into `utf8`. The renderer and the
/// headless font measure share it, so a label's lines are the same wherever they are counted.
template <class Advance>
void WrapTextLines(std::string_view utf8, float maxWidth, Advance&& advance,
                   std::vector<std::string_view>& lines) {
    lines.clear();
    size_t lineStart = 0;
    while (lineStart <= utf8.size()) {
        const size_t newline = utf8.find('\n', lineStart);
        const size_t paragraphEnd = newline == std::string_view::npos ? utf8.size() : newline;
        size_t start = lineStart;
        while (true) {
            float width = 0.0f;
            size_t lastSpace = std::string_view::npos;
            size_t breakAt = paragraphEnd;
            for (size_t i = start; i < paragraphEnd;) {
                const size_t at = i;
                const uint32_t cp = NextCodePoint(utf8, i);
                if (cp == ' ') {
                    lastSpace = at;
                }
                width += advance(cp);
                if (width > maxWidth && lastSpace != std::string_view::npos && maxWidth > 0.0f) {
                    breakAt = lastSpace;
                    break;
                }
            }
            lines.push_back(utf8.substr(start, breakAt - start));
            if (breakAt >= paragraphEnd) {
                break;
            }
            start = breakAt + 1;
        }
        if (newline == std::string_view::npos) {
            break;
        }
        lineStart = newline + 1;
    }
}

} // namespace engine
