/*
 * Turns file text into a parsed tree, and turns content problems into errors that point at a place
 * in that text. Parse keeps the text beside the tree because Format scans it again to find where a
 * pointer leads. That scan runs from SplitPointer, which undoes pointer escaping, through Locator,
 * which walks the raw text, to LineColumn, which converts the byte offset. Syntax errors skip the
 * scan, since the parser reports an offset itself.
 */
#include "engine/content/JsonDocument.h"

#include <cctype>
#include <fmt/core.h>

namespace engine {

// Works in one pass over the key, so the '~' written for a slash is not escaped a second time:
// a/b~c becomes a~1b~0c.
std::string EscapePointerSegment(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonPath::Pointer() const {
    std::string out;
    for (auto& p : _parts) {
        out += '/';
        out += EscapePointerSegment(p);
    }
    return out;
}

std::string JsonPath::Pointer(std::string_view key) const {
    return Pointer() + "/" + EscapePointerSegment(key);
}

void LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

namespace {

// A minimal scanner over JSON text that finds where the value a pointer names begins. It runs
// only when an error is reported, so it favours simplicity over speed.
class Locator {
public:
    explicit Locator(std::string_view text) : _t(text) {}

    // Returns the offset of the deepest existing value along `segments`.
    size_t Find(const std::vector<std::string>& segments) {
        SkipWs();
        // Start of the last value matched so far. In {"a": [10, 20]}, segments a and 1 move it
        // from 0 to 6, the bracket, and then to 11, the 20. Segments a and 7 leave it at 6.
        size_t best = _p;
        for (const auto& seg : segments) {
            SkipWs();
            if (_p >= _t.size()) {
                return best;
            }
            char c = _t[_p];
            bool found = false;
            if (c == '{') {
                ++_p;
                while (true) {
                    SkipWs();
                    if (_p >= _t.size() || _t[_p] == '}') {
                        break;
                    }
                    std::string key = ReadString();
                    SkipWs();
                    if (_p < _t.size() && _t[_p] == ':') {
                        ++_p;
                    }
                    SkipWs();
                    // On a match _p already stands on the member's value, which is where the next
                    // segment has to continue.
                    if (key == seg) {
                        found = true;
                        break;
                    }
                    SkipValue();
                    SkipWs();
                    if (_p < _t.size() && _t[_p] == ',') {
                        ++_p;
                    }
                }
            } else if (c == '[') {
                ++_p;
                size_t want = 0;
                // stoul throws on a segment that is not a number, such as a key used on a list;
                // the list itself is then the nearest value.
                try {
                    want = std::stoul(seg);
                } catch (...) {
                    return best;
                }
                for (size_t i = 0;; ++i) {
                    SkipWs();
                    if (_p >= _t.size() || _t[_p] == ']') {
                        break;
                    }
                    if (i == want) {
                        found = true;
                        break;
                    }
                    SkipValue();
                    SkipWs();
                    if (_p < _t.size() && _t[_p] == ',') {
                        ++_p;
                    }
                }
            }
            if (!found) {
                return best;
            }
            SkipWs();
            best = _p;
        }
        return best;
    }

private:
    void SkipWs() {
        while (_p < _t.size() && std::isspace(static_cast<unsigned char>(_t[_p]))) {
            ++_p;
        }
    }
    std::string ReadString() {
        std::string out;
        if (_p >= _t.size() || _t[_p] != '"') {
            return out;
        }
        ++_p;
        while (_p < _t.size() && _t[_p] != '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (_t[_p] == '\\' && _p + 1 < _t.size()) {
                ++_p;
            }
            out += _t[_p++];
        }
        ++_p;
        return out;
    }
    void SkipValue() {
        SkipWs();
        if (_p >= _t.size()) {
            return;
        }
        char c = _t[_p];
        if (c == '"') {
            ReadString();
        } else if (c == '{' || c == '[') {
            // Both bracket kinds share one counter, which is enough for text whose brackets
            // already match. Strings are skipped whole so that brackets inside them are not
            // counted.
            int depth = 0;
            while (_p < _t.size()) {
                char d = _t[_p];
                if (d == '"') {
                    ReadString();
                    continue;
                }
                if (d == '{' || d == '[') {
                    ++depth;
                } else if (d == '}' || d == ']') {
                    if (--depth == 0) {
                        ++_p;
                        return;
                    }
                }
                ++_p;
            }
        } else {
            while (_p < _t.size() && _t[_p] != ',' && _t[_p] != '}' && _t[_p] != ']' &&
                   !std::isspace(static_cast<unsigned char>(_t[_p]))) {
                ++_p;
            }
        }
    }

    std::string_view _t;
    size_t _p = 0;
};

// Reverses the escaping: /a~1b/0 gives the segments a/b and 0. An empty pointer gives no segments,
// which makes Locator::Find return the start of the root.
std::vector<std::string> SplitPointer(const std::string& pointer) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < pointer.size()) {
        if (pointer[i] != '/') {
            break;
        }
        size_t next = pointer.find('/', i + 1);
        std::string raw = pointer.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
        std::string seg;
        for (size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '~' && k + 1 < raw.size()) {
                seg += raw[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                seg += raw[k];
            }
        }
        out.push_back(seg);
        if (next == std::string::npos) {
            break;
        }
        i = next;
    }
    return out;
}

} // namespace

JsonDocument JsonDocument::Parse(std::string file, std::string text) {
    JsonDocument doc;
    doc.file = std::move(file);
    // The text moves to its final place before parsing, since strings in the tree may point
    // straight into it.
    doc.text = std::make_unique<std::string>(std::move(text));
    doc.tree = std::make_unique<JsonTree>();
    if (doc.text->find_first_not_of(" \t\r\n") == std::string::npos) {
        throw ContentError(fmt::format("{}:1:1: /: the file is empty", doc.file));
    }
    size_t offset = 0;
    std::string problem, pointer;
    if (!doc.tree->Parse(*doc.text, offset, problem, &pointer)) {
        size_t line, column;
        LineColumn(*doc.text, offset, line, column);
        throw ContentError(fmt::format("{}:{}:{}: {}: malformed JSON: {}", doc.file, line, column,
                                       pointer.empty() ? "/" : Excerpt(pointer, 200), problem));
    }
    return doc;
}

std::string Excerpt(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // text[cut] is the first byte left out. If it is a continuation byte, the cut falls inside a
    // character and moves back to its lead byte: with a limit of 200 and a two-byte character at
    // 199 and 200, 199 bytes are kept. The note about the length comes on top of the limit.
    size_t cut = maxBytes;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return fmt::format("{}... ({} bytes)", text.substr(0, cut), text.size());
}

std::string JsonDocument::Format(const std::string& pointer, const std::string& message) const {
    Locator locator(*text);
    size_t offset = locator.Find(SplitPointer(pointer));
    size_t line, column;
    LineColumn(*text, offset, line, column);
    // Whatever the content put in a key or a value may come back in the message: keep it short.
    return fmt::format("{}:{}:{}: {}: {}", file, line, column, pointer.empty() ? "/" : Excerpt(pointer, 200),
                       Excerpt(message, 400));
}

} // namespace engine
