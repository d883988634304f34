/*
 * Turns JSON text into a tree of values held in memory blocks that the tree owns, and answers
 * lookups on that tree. Parsing starts at JsonTree::Parse, which resets the tree and runs a
 * JsonParser over the text. The parser descends recursively, gathers the children of open lists
 * and objects on shared stacks, and copies them into the blocks as one contiguous array when the
 * container closes. Strings without escapes stay views into the source text, so that text must
 * outlive the tree. The first error stops the parse and is reported with a byte offset and, for
 * errors inside a value, a JSON pointer.
 */
#include "engine/content/JsonValue.h"

#include <charconv>
#include <cstring>
#include <new>
#include <unordered_set>

namespace engine {

namespace {
// One shared null stands in for every missing element or member. It has static lifetime, so the
// references handed out by the lookup operators never dangle.
const JsonValue& NullValue() {
    static const JsonValue null;
    return null;
}
// The root has depth 0, so a value at depth 256 is accepted and one at 257 is refused. This bounds
// the recursion between ParseValue, ParseArray and ParseObject, and with it the use of the call
// stack.
constexpr int MAX_DEPTH = 256;
// Objects with more members than this check duplicate keys through a hash set; smaller ones scan.
constexpr size_t HASHED_KEY_CHECK_FROM = 16;

/// Length of the UTF-8 sequence starting at `p` (1-4), or 0 when it is malformed: a stray
/// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a truncation.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    // The caller must make sure that p is before end, because the first byte is read without a
    // check.
    unsigned char c = p[0];
    if (c < 0x80) {
        return 1;
    }
    size_t n;
    uint32_t cp;
    // C0 and C1 are left out because they could only start overlong forms, and lead bytes above F4
    // because they would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // The whole sequence must fit before any continuation byte is read. E2 82 at the end of the
    // text needs three bytes and has two, so it is refused.
    if (static_cast<size_t>(end - p) < n) {
        return 0;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0 (overlong), ED A0 80 to
    // D800 (a surrogate) and F4 90 80 80 to 110000 (past the last code point).
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}
} // namespace

// Steps from sequence to sequence and stops at the first malformed one. Empty text counts as
// valid.
bool IsValidUtf8(std::string_view text) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p < end) {
        size_t n = Utf8SequenceLength(p, end);
        if (n == 0) {
            return false;
        }
        p += n;
    }
    return true;
}

// Asking a value that is not a list, or an index at or past the count, gives the shared null
// instead of an error.
const JsonValue& JsonValue::operator[](size_t index) const {
    if (_type != Type::Array || index >= _count) {
        return NullValue();
    }
    return _elements[index];
}

// Scans the members in order, so the cost grows with the size of the object. Parsed objects hold
// no duplicate keys, so the first match is the only one. The returned pointer refers into the tree
// and lasts no longer than its blocks.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const JsonMember* m = MembersBegin(); m != MembersEnd(); ++m) {
        if (m->key == key) {
            return &m->value;
        }
    }
    return nullptr;
}

// A missing key and a key whose value is null look the same here; use Find where the difference
// matters.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = Find(key);
    return v ? *v : NullValue();
}

// Hands out memory by moving an offset through the last block. Nothing is released singly, and
// existing blocks do not move when another is added, so pointers into them stay valid until the
// tree drops its blocks.
void* JsonTree::Allocate(size_t bytes) {
    // Rounds up to a multiple of 16 to keep the next allocation aligned: 20 becomes 32, and 32
    // stays 32.
    bytes = (bytes + 15) & ~size_t(15);
    if (_used + bytes > _capacity) {
        // A request above 64 KiB gets a block of exactly its own size. Whatever was left in the
        // previous block is abandoned, since only the last block is used.
        size_t size = std::max<size_t>(bytes, 64 * 1024);
        // Not zeroed: every byte handed out is written before it is read, and clearing a block for a
        // small file cost more than parsing it. (`new char[n]` rather than make_unique_for_overwrite,
        // which the browser build's standard library lacks.)
        _blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        _used = 0;
        _capacity = size;
    }
    void* p = _blocks.back().get() + _used;
    _used += bytes;
    return p;
}

/// A strict recursive-descent parser (RFC 8259: no comments, no trailing commas).
class JsonParser {
public:
    JsonParser(JsonTree& tree, std::string_view text) : _tree(tree), _t(text) {}

    // Parses one value and then demands that only whitespace follows. The pointer is optional and
    // is written only when reading the value itself fails.
    bool Run(size_t& errorOffset, std::string& message, std::string* pointer) {
        SkipWs();
        if (!ParseValue(_tree._root, 0)) {
            errorOffset = _errorAt;
            message = _error;
            if (pointer) {
                *pointer = _errorPointer;
            }
            return false;
        }
        SkipWs();
        if (_p != _t.size()) {
            errorOffset = _p;
            message = "unexpected text after the end of the document";
            return false;
        }
        return true;
    }

private:
    // Only the first error is kept, so a caller may fail again on the way out without hiding the
    // more precise cause. The result is always false, which lets callers return it directly.
    bool Fail(size_t at, const char* message) {
        if (_error.empty()) {
            _errorAt = at;
            _error = message;
            // The pointer of the value being read when the text went wrong.
            for (const PathPart& part : _path) {
                _errorPointer += '/';
                // The index tells the two kinds of part apart. A key such as a/b~c is written as
                // a~1b~0c, so that its slash is not taken for a separator.
                if (part.index == NOT_AN_INDEX) {
                    for (char c : part.key) {
                        _errorPointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
                    }
                } else {
                    _errorPointer += std::to_string(part.index);
                }
            }
        }
        return false;
    }
    void SkipWs() {
        while (_p < _t.size()) {
            char c = _t[_p];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++_p;
            } else {
                break;
            }
        }
    }
    // Compares the word at the current position; near the end substr yields a shorter piece, which
    // simply does not match. What follows the word is left to the caller, so "truex" fails on the
    // x.
    bool Literal(const char* word) {
        size_t n = std::strlen(word);
        if (_t.substr(_p, n) != word) {
            return Fail(_p, "unexpected character");
        }
        _p += n;
        return true;
    }

    // Chooses the parser by the first character, which must not be whitespace; callers skip that
    // first. Fields of the output may be set before a failure, so the output counts only when the
    // result is true.
    bool ParseValue(JsonValue& out, int depth) {
        if (depth > MAX_DEPTH) {
            return Fail(_p, "values nested too deeply");
        }
        if (_p >= _t.size()) {
            return Fail(_p, "unexpected end of the document");
        }
        // The offset of the value's first character fits in 32 bits because JsonTree::Parse
        // refuses texts above 256 MiB.
        out._offset = static_cast<uint32_t>(_p);
        char c = _t[_p];
        switch (c) {
        case '{':
            return ParseObject(out, depth);
        case '[':
            return ParseArray(out, depth);
        case '"': {
            out._type = JsonValue::Type::String;
            std::string_view s;
            if (!ParseString(s)) {
                return false;
            }
            out._str = s.data();
            out._count = static_cast<uint32_t>(s.size());
            return true;
        }
        case 't':
            out._type = JsonValue::Type::Bool;
            out._b = true;
            return Literal("true");
        case 'f':
            out._type = JsonValue::Type::Bool;
            out._b = false;
            return Literal("false");
        case 'n':
            out._type = JsonValue::Type::Null;
            return Literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                return ParseNumber(out);
            }
            return Fail(_p, "unexpected character");
        }
    }

    // Finds the extent of the number first, then converts it. The position and the output change
    // only on success, and errors point at the number's first character.
    bool ParseNumber(JsonValue& out) {
        size_t start = _p;
        size_t p = _p;
        if (p < _t.size() && _t[p] == '-') {
            ++p;
        }
        if (p >= _t.size() || !(_t[p] >= '0' && _t[p] <= '9')) {
            return Fail(start, "malformed number");
        }
        // from_chars would read 01 as 1, so this has to be refused by hand. The sign is already
        // skipped, so -01 is caught too, while 0 and 0.5 pass.
        if (_t[p] == '0' && p + 1 < _t.size() && _t[p + 1] >= '0' && _t[p + 1] <= '9') {
            return Fail(start, "numbers must not have leading zeros");
        }
        bool isFloat = false;
        while (p < _t.size()) {
            char c = _t[p];
            if (c >= '0' && c <= '9') {
                // Collects characters loosely and leaves the grammar to from_chars: 1.2.3 is taken
                // whole and refused later because the conversion stops early. A minus is accepted
                // only after a float character, so 1-2 ends at 1 and the caller reports the minus.
                ++p;
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || (c == '-' && isFloat)) {
                isFloat = true;
                ++p;
            } else {
                break;
            }
        }
        const char* b = _t.data() + start;
        const char* e = _t.data() + p;
        // Integers try the signed range, then the unsigned one, then fall through to double.
        // 9223372036854775807 is stored as signed, 9223372036854775808 as unsigned, and
        // 18446744073709551616 becomes a Float.
        if (!isFloat) {
            int64_t v = 0;
            auto r = std::from_chars(b, e, v);
            if (r.ec == std::errc() && r.ptr == e) {
                out._type = JsonValue::Type::Int;
                out._i = v;
                _p = p;
                return true;
            }
            uint64_t u = 0;
            auto ru = std::from_chars(b, e, u);
            if (ru.ec == std::errc() && ru.ptr == e) {
                out._type = JsonValue::Type::Int;
                // The flag marks that the bits in _i are to be read as uint64_t; without it
                // 9223372036854775808 would appear as a negative number.
                out._unsigned = true;
                out._i = static_cast<int64_t>(u);
                _p = p;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(b, e, d);
        if (r.ec == std::errc::result_out_of_range) {
            return Fail(start, "number out of range");
        }
        // The conversion must use up every collected character. The last one is also checked
        // because from_chars accepts "1." while JSON wants a digit after the point.
        if (r.ec != std::errc() || r.ptr != e || e[-1] == '.' || b[e - b - 1] == 'e') {
            return Fail(start, "malformed number");
        }
        out._type = JsonValue::Type::Float;
        out._d = d;
        _p = p;
        return true;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // Reads four hex digits at the given offset without moving the position, so the caller can
    // look ahead for a second escape and advances by itself.
    bool ReadHex4(size_t at, uint32_t& out) {
        if (at + 4 > _t.size()) {
            return Fail(at, "truncated \\u escape");
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = Hex(_t[at + i]);
            if (h < 0) {
                return Fail(at, "malformed \\u escape");
            }
            out = out * 16 + static_cast<uint32_t>(h);
        }
        return true;
    }

    /// Moves past one character of string text, refusing malformed UTF-8.
    bool StepChar() {
        auto* p = reinterpret_cast<const unsigned char*>(_t.data()) + _p;
        size_t n = *p < 0x80
                       ? 1
                       : Utf8SequenceLength(p, reinterpret_cast<const unsigned char*>(_t.data()) + _t.size());
        if (n == 0) {
            return Fail(_p, "invalid UTF-8 in a string");
        }
        _p += n;
        return true;
    }

    // Expects the position on the opening quote and leaves it after the closing one. The result is
    // a view into the source text when there are no escapes, otherwise into the tree's memory.
    bool ParseString(std::string_view& out) {
        size_t start = _p;
        ++_p; // opening quote
        size_t runStart = _p;
        // Fast path: no escapes, the text itself is the value.
        while (_p < _t.size()) {
            char c = _t[_p];
            if (c == '"') {
                out = _t.substr(runStart, _p - runStart);
                ++_p;
                return true;
            }
            if (c == '\\') {
                break;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail(_p, "control character in a string");
            }
            if (!StepChar()) {
                return false;
            }
            if (_p - runStart > JsonTree::MAX_STRING_BYTES) {
                return Fail(start, "string longer than the limit of 1 MiB");
            }
        }
        if (_p >= _t.size()) {
            return Fail(start, "unterminated string");
        }
        // Reached on the first backslash. The part already checked is copied once, and the loop
        // below goes on from the backslash rather than from the start.
        std::string buffer(_t.substr(runStart, _p - runStart));
        while (_p < _t.size()) {
            char c = _t[_p];
            if (c == '"') {
                ++_p;
                // The buffer dies with this call, so the decoded bytes move into the tree. The
                // extra byte is not written, so the string must be read by its length and not as
                // zero-terminated.
                char* mem = static_cast<char*>(_tree.Allocate(buffer.size() + 1));
                std::memcpy(mem, buffer.data(), buffer.size());
                out = std::string_view(mem, buffer.size());
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail(_p, "control character in a string");
            }
            if (buffer.size() > JsonTree::MAX_STRING_BYTES) {
                return Fail(start, "string longer than the limit of 1 MiB");
            }
            if (c != '\\') {
                size_t from = _p;
                if (!StepChar()) {
                    return false;
                }
                buffer.append(_t.data() + from, _p - from);
                continue;
            }
            // The character after the backslash must exist before it is read.
            if (_p + 1 >= _t.size()) {
                return Fail(_p, "unterminated string");
            }
            char e = _t[_p + 1];
            _p += 2;
            switch (e) {
            case '"':
                buffer += '"';
                break;
            case '\\':
                buffer += '\\';
                break;
            case '/':
                buffer += '/';
                break;
            case 'b':
                buffer += '\b';
                break;
            case 'f':
                buffer += '\f';
                break;
            case 'n':
                buffer += '\n';
                break;
            case 'r':
                buffer += '\r';
                break;
            case 't':
                buffer += '\t';
                break;
            case 'u': {
                uint32_t cp;
                if (!ReadHex4(_p, cp)) {
                    return false;
                }
                _p += 4;
                // Code points above U+FFFF are written as two escapes, so a high surrogate must be
                // followed directly by an escaped low one. If the second escape has bad digits,
                // ReadHex4 has already recorded that error and it wins over the one below.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low;
                    if (_p + 1 < _t.size() && _t[_p] == '\\' && _t[_p + 1] == 'u' && ReadHex4(_p + 2, low) &&
                        low >= 0xDC00 && low <= 0xDFFF) {
                        _p += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        return Fail(_p, "unpaired surrogate in \\u escape");
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    // A low surrogate on its own would become bytes that are not UTF-8.
                    return Fail(_p, "unpaired surrogate in \\u escape");
                }
                if (cp < 0x80) {
                    buffer += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    buffer += static_cast<char>(0xC0 | (cp >> 6));
                    buffer += static_cast<char>(0x80 | (cp & 0x3F));
                } else if (cp < 0x10000) {
                    buffer += static_cast<char>(0xE0 | (cp >> 12));
                    buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    buffer += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    buffer += static_cast<char>(0xF0 | (cp >> 18));
                    buffer += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                    buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    buffer += static_cast<char>(0x80 | (cp & 0x3F));
                }
                break;
            }
            default:
                return Fail(_p - 2, "unknown escape in a string");
            }
        }
        return Fail(start, "unterminated string");
    }

    // Expects the position on the opening bracket. Elements collect on _scratch, which all open
    // lists share as a stack; each list owns the entries from its base upwards.
    bool ParseArray(JsonValue& out, int depth) {
        out._type = JsonValue::Type::Array;
        size_t open = _p;
        ++_p;
        size_t base = _scratch.size();
        SkipWs();
        if (_p < _t.size() && _t[_p] == ']') {
            ++_p;
            out._count = 0;
            out._elements = nullptr;
            return true;
        }
        while (true) {
            SkipWs();
            // The slot is reserved before the element is read, so the size of the stack gives the
            // element's index for the path.
            _scratch.emplace_back();
            // The element is read into a local because a nested list can grow _scratch and move
            // its storage, which would leave a reference to the slot dangling.
            JsonValue element;
            _path.push_back({{}, _scratch.size() - 1 - base});
            if (!ParseValue(element, depth + 1)) {
                return false;
            }
            // Popped only on success; Fail has already built its pointer from the path by the time
            // an error returns.
            _path.pop_back();
            // A nested list has cut the stack back to its own base, so the last slot is again the
            // one reserved above.
            _scratch[_scratch.size() - 1] = element;
            SkipWs();
            if (_p >= _t.size()) {
                return Fail(open, "unterminated list");
            }
            if (_t[_p] == ',') {
                ++_p;
                // Going round again demands another value, so in [1,] the closing bracket is
                // refused as an unexpected character.
                continue;
            }
            if (_t[_p] == ']') {
                ++_p;
                break;
            }
            return Fail(_p, "expected ',' or ']'");
        }
        // The number of elements is known only now, which is why they were gathered first: the
        // tree gets one array of the exact size.
        size_t n = _scratch.size() - base;
        auto* mem = static_cast<JsonValue*>(_tree.Allocate(sizeof(JsonValue) * n));
        for (size_t i = 0; i < n; ++i) {
            new (mem + i) JsonValue(_scratch[base + i]);
        }
        // Gives the stack back to the enclosing list, and only after the copy above has read the
        // entries.
        _scratch.resize(base);
        out._elements = mem;
        out._count = static_cast<uint32_t>(n);
        return true;
    }

    // Works like ParseArray, with _members as the shared stack, plus the check for repeated keys.
    bool ParseObject(JsonValue& out, int depth) {
        out._type = JsonValue::Type::Object;
        size_t open = _p;
        ++_p;
        size_t base = _members.size();
        // Created only once an object grows past the threshold, so small objects do not pay for a
        // set.
        std::unique_ptr<std::unordered_set<std::string_view>> keys;
        SkipWs();
        if (_p < _t.size() && _t[_p] == '}') {
            ++_p;
            out._count = 0;
            out._members = nullptr;
            return true;
        }
        while (true) {
            SkipWs();
            // Also reached after a comma, so a trailing comma as in {"a":1,} fails here on the
            // brace.
            if (_p >= _t.size() || _t[_p] != '"') {
                return Fail(_p, _p >= _t.size() ? "unterminated object" : "expected a key in quotes");
            }
            size_t keyAt = _p;
            std::string_view key;
            if (!ParseString(key)) {
                return false;
            }
            size_t count = _members.size() - base;
            // The count excludes the current key: the first 16 keys are checked by scanning, and
            // the 17th builds the set from the 16 before it.
            if (count < HASHED_KEY_CHECK_FROM) {
                for (size_t i = base; i < _members.size(); ++i) {
                    if (_members[i].key == key) {
                        return Fail(keyAt, "duplicate key");
                    }
                }
            } else {
                if (!keys) {
                    keys = std::make_unique<std::unordered_set<std::string_view>>();
                    // The set holds views into the source text or the tree's blocks, so they stay
                    // valid when _members moves its storage.
                    for (size_t i = base; i < _members.size(); ++i) {
                        keys->insert(_members[i].key);
                    }
                }
                if (!keys->insert(key).second) {
                    return Fail(keyAt, "duplicate key");
                }
            }
            SkipWs();
            if (_p >= _t.size() || _t[_p] != ':') {
                return Fail(_p, "expected ':' after a key");
            }
            ++_p;
            SkipWs();
            JsonMember member;
            member.key = key;
            // Pushed only after the key is accepted, so a duplicate key or a missing colon is
            // reported against the object itself and an error in the value against the member.
            _path.push_back({key, NOT_AN_INDEX});
            if (!ParseValue(member.value, depth + 1)) {
                return false;
            }
            _path.pop_back();
            // Added only after its value is complete. Nested objects use the stack above this
            // object's earlier members and have cut it back by now, so one object's members stay
            // adjacent.
            _members.push_back(member);
            SkipWs();
            if (_p >= _t.size()) {
                return Fail(open, "unterminated object");
            }
            if (_t[_p] == ',') {
                ++_p;
                continue;
            }
            if (_t[_p] == '}') {
                ++_p;
                break;
            }
            return Fail(_p, "expected ',' or '}'");
        }
        size_t n = _members.size() - base;
        auto* mem = static_cast<JsonMember*>(_tree.Allocate(sizeof(JsonMember) * n));
        for (size_t i = 0; i < n; ++i) {
            new (mem + i) JsonMember(_members[base + i]);
        }
        // Leaves the enclosing object's members on top of the stack again.
        _members.resize(base);
        out._members = mem;
        out._count = static_cast<uint32_t>(n);
        return true;
    }

    JsonTree& _tree;
    std::string_view _t;
    size_t _p = 0;
    std::vector<JsonValue> _scratch;
    std::vector<JsonMember> _members;
    size_t _errorAt = 0;
    std::string _error;
    std::string _errorPointer;
    // A separate marker is needed because an empty key is valid JSON and so cannot mean that the
    // part is an index.
    static constexpr size_t NOT_AN_INDEX = ~size_t(0);
    struct PathPart {
        std::string_view key;
        size_t index;
    };
    std::vector<PathPart> _path; // where the parser is, for the error's pointer
};

// Reuses the tree for a new text. Values, members and decoded strings from an earlier parse become
// invalid at once, even if this one fails.
bool JsonTree::Parse(std::string_view text, size_t& errorOffset, std::string& errorMessage,
                     std::string* errorPointer) {
    _blocks.clear();
    // With no capacity, the first Allocate must add a block before it uses the last one, which
    // does not exist yet.
    _used = _capacity = 0;
    // The parser sets only the fields a value needs, so the root must not keep flags from the
    // previous document.
    _root = JsonValue();
    if (text.size() > MAX_TEXT_BYTES) {
        errorOffset = 0;
        errorMessage = "the text is larger than the limit of 256 MiB";
        return false;
    }
    JsonParser parser(*this, text);
    return parser.Run(errorOffset, errorMessage, errorPointer);
}

} // namespace engine
