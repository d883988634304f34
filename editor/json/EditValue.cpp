/*
 * Parses JSON into an editable tree and writes it back with its original spelling and spacing. The
 * parser walks the text once and stores, beside each decoded value, its raw text and the
 * whitespace around it; writing joins those pieces again, so an unedited tree gives back the text
 * it was read from. A container holds two lists that run in parallel, the values and the items
 * with their keys and gaps, and an edit has to change both at the same index. Insertions then go
 * through LayOut, which borrows spacing from neighbouring items so that new entries match the
 * style around them. Values made in code get their raw text from SetScalarRaw instead of from a
 * source.
 */
#include "json/EditValue.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace edit {

namespace {

// The parser recurses once per nesting level, so this bounds its use of the call stack. The root
// is at depth 0, and a value at depth 257 is refused.
constexpr int MAX_DEPTH = 256;

// Picks the shortest UTF-8 form by range: the first byte carries the length mark and top bits,
// each later byte six more bits. 0xE9 gives C3 A9. Surrogates have to be combined or refused
// before the call, as nothing here checks for them.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Recursive descent over one cursor. ParseValue and the methods it calls start with _pos on the
// first character of their construct and leave it just past the last; whitespace between
// constructs is taken by the document, array and object methods, which know where to store it.
class EditJsonParser {
public:
    explicit EditJsonParser(std::string_view text) : _text(text) {}

    EditValue ParseDocument() {
        EditValue root;
        std::string leading = Whitespace();
        root = ParseValue(0);
        // Set only after the parse, because assigning ParseValue's result replaces the whole root.
        root._leading = std::move(leading);
        root._trailing = Whitespace();
        if (_pos != _text.size()) {
            Fail("unexpected text after the value");
        }
        return root;
    }

private:
    // Turns _pos into a 1-based line and a column counted in bytes, by scanning from the start;
    // with _pos on the x of "{\n  x" it reports 2:3. Callers that have already read past the
    // culprit may step _pos back first so that the message points at it.
    [[noreturn]] void Fail(const std::string& problem) const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < _pos && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonSyntaxError(fmt::format("{}:{}: {}", line, column, problem));
    }

    // Returns the skipped run instead of dropping it, since each gap is stored in the tree. Only
    // JSON's four whitespace characters count, so a comment in the text ends the run and then
    // fails as a syntax error.
    std::string Whitespace() {
        size_t start = _pos;
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\n' || _text[_pos] == '\r' || _text[_pos] == '\t')) {
            ++_pos;
        }
        return std::string(_text.substr(start, _pos - start));
    }

    // The '\0' at the end matches none of the expected characters, which lets callers test the
    // next character without a bounds check of their own.
    char Peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }

    EditValue ParseValue(int depth) {
        if (depth > MAX_DEPTH) {
            Fail("nesting deeper than 256");
        }
        char c = Peek();
        if (c == '{') {
            return ParseObject(depth);
        }
        if (c == '[') {
            return ParseArray(depth);
        }
        EditValue v;
        size_t start = _pos;
        if (c == '"') {
            v._kind = EditValue::Kind::String;
            v._string = ParseString();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v._kind = EditValue::Kind::Number;
            ParseNumber();
            // Copied into a std::string because strtod needs a terminated string and a view has
            // none. A number beyond double's range becomes infinity here, while _raw still keeps
            // its digits.
            v._number = std::strtod(std::string(_text.substr(start, _pos - start)).c_str(), nullptr);
        } else if (_text.substr(_pos, 4) == "true") {
            v._kind = EditValue::Kind::Bool;
            v._number = 1;
            _pos += 4;
        } else if (_text.substr(_pos, 5) == "false") {
            v._kind = EditValue::Kind::Bool;
            _pos += 5;
        } else if (_text.substr(_pos, 4) == "null") {
            _pos += 4;
        } else {
            Fail(_pos >= _text.size() ? "the text ends where a value should be" : "expected a value");
        }
        // Keeps the exact spelling, so 1.50 or an escaped character is written back as it was, not
        // in normalized form.
        v._raw = std::string(_text.substr(start, _pos - start));
        return v;
    }

    // Only checks the grammar and moves _pos; ParseValue converts the span afterwards. The check
    // matters because strtod alone would accept forms JSON forbids, such as "1." or hexadecimal.
    void ParseNumber() {
        auto digits = [&] {
            size_t s = _pos;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
                ++_pos;
            }
            return _pos - s;
        };
        if (Peek() == '-') {
            ++_pos;
        }
        // A leading zero stands alone: for "01" the number ends after the 0, and the caller
        // rejects the 1 that follows.
        if (Peek() == '0') {
            ++_pos;
        } else if (digits() == 0) {
            Fail("a number needs digits");
        }
        if (Peek() == '.') {
            ++_pos;
            if (digits() == 0) {
                Fail("a number needs digits after '.'");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++_pos;
            if (Peek() == '+' || Peek() == '-') {
                ++_pos;
            }
            if (digits() == 0) {
                Fail("a number needs digits in its exponent");
            }
        }
    }

    uint32_t Hex4() {
        if (_pos + 4 > _text.size()) {
            Fail("a \\u escape needs four hex digits");
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            char h = _text[_pos++];
            v <<= 4;
            if (h >= '0' && h <= '9') {
                v |= uint32_t(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                v |= uint32_t(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                v |= uint32_t(h - 'A' + 10);
            } else {
                Fail("a \\u escape needs four hex digits");
            }
        }
        return v;
    }

    // Returns the decoded text. ParseValue and ParseObject remember where the opening quote was
    // and cut the raw form out of the source themselves.
    std::string ParseString() {
        ++_pos; // opening quote
        std::string out;
        while (true) {
            if (_pos >= _text.size()) {
                Fail("the text ends inside a string");
            }
            char c = _text[_pos++];
            if (c == '"') {
                return out;
            }
            // Raw line breaks and tabs have to be escaped in JSON. The cast keeps UTF-8 bytes,
            // which are negative where char is signed, from being taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                --_pos;
                Fail("a control character inside a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = Peek();
            ++_pos;
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t cp = Hex4();
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (_text.substr(_pos, 2) != "\\u") {
                        Fail("a lone surrogate in a \\u escape");
                    }
                    _pos += 2;
                    uint32_t low = Hex4();
                    if (low < 0xDC00 || low >= 0xE000) {
                        Fail("a lone surrogate in a \\u escape");
                    }
                    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. The checks before this keep both halves in range, so the
                    // result never exceeds 0x10FFFF.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    Fail("a lone surrogate in a \\u escape");
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                // Undoes the step past the escape character, so the error points at it, or at the
                // end of the text when the backslash was the last character.
                --_pos;
                Fail("an unknown escape in a string");
            }
        }
    }

    EditValue ParseArray(int depth) {
        EditValue v;
        v._kind = EditValue::Kind::Array;
        ++_pos;
        std::string gap = Whitespace();
        if (Peek() == ']') {
            ++_pos;
            // With no item to own it, the gap of an empty container goes to _inner, where LayOut
            // later looks for a line break.
            v._inner = std::move(gap);
            return v;
        }
        while (true) {
            EditValue::Item item;
            item.before = std::move(gap);
            v._values.push_back(ParseValue(depth + 1));
            item.after = Whitespace();
            v._items.push_back(std::move(item));
            if (Peek() == ',') {
                ++_pos;
                gap = Whitespace();
                continue;
            }
            if (Peek() == ']') {
                ++_pos;
                // The gap before the closing bracket belongs to the container, not to the last
                // item. Appending or removing at the end therefore leaves the bracket where it
                // was, and no stray space lands before a new comma.
                v._inner = std::move(v._items.back().after);
                v._items.back().after.clear();
                return v;
            }
            Fail("expected ',' or ']' in a list");
        }
    }

    EditValue ParseObject(int depth) {
        EditValue v;
        // Has to be set before the first key is read: IndexOf reports npos for anything but an
        // object, and the duplicate check below would then pass every key.
        v._kind = EditValue::Kind::Object;
        ++_pos;
        std::string gap = Whitespace();
        if (Peek() == '}') {
            ++_pos;
            v._inner = std::move(gap);
            return v;
        }
        while (true) {
            EditValue::Item item;
            item.before = std::move(gap);
            if (Peek() != '"') {
                Fail("expected a key in quotes");
            }
            size_t start = _pos;
            item.key = ParseString();
            item.rawKey = std::string(_text.substr(start, _pos - start));
            if (v.IndexOf(item.key) != std::string::npos) {
                _pos = start;
                Fail(fmt::format("the key '{}' appears twice", item.key));
            }
            item.colon = Whitespace();
            if (Peek() != ':') {
                Fail("expected ':' after a key");
            }
            ++_pos;
            // The colon is stored with the whitespace on both sides, so `"a" : 1` keeps its " : "
            // when written.
            item.colon += ':';
            item.colon += Whitespace();
            v._values.push_back(ParseValue(depth + 1));
            item.after = Whitespace();
            v._items.push_back(std::move(item));
            if (Peek() == ',') {
                ++_pos;
                gap = Whitespace();
                continue;
            }
            if (Peek() == '}') {
                ++_pos;
                v._inner = std::move(v._items.back().after);
                v._items.back().after.clear();
                return v;
            }
            Fail("expected ',' or '}' in an object");
        }
    }

    std::string_view _text;
    size_t _pos = 0;
};

// Gives the shortest text that suits an editor working in floats. 2.0 becomes 2, and 0.1f widened
// to double becomes 0.1 rather than 0.10000000149011612.
std::string FormatNumber(double v) {
    if (!std::isfinite(v)) {
        // JSON can't express infinity or NaN, so both are written as 0.
        return "0";
    }
    // Catches negative zero too, which would otherwise depend on the conversions below.
    if (v == 0.0) {
        return "0";
    }
    // Below 1e15 a whole double is exact and fits a long long, so the cast loses nothing; larger
    // values go on to the floating-point formats.
    if (std::floor(v) == v && std::fabs(v) < 1e15) {
        return fmt::format("{}", static_cast<long long>(v));
    }
    float f = static_cast<float>(v);
    // A value that survives the trip through float most likely came from one, and float's shortest
    // digits are then enough to identify it.
    if (static_cast<double>(f) == v) {
        return fmt::format("{}", f);
    }
    return fmt::format("{}", v);
}

std::string QuoteString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

EditValue EditValue::Null() {
    EditValue v;
    v.SetScalarRaw();
    return v;
}

EditValue EditValue::Bool(bool b) {
    EditValue v;
    v._kind = Kind::Bool;
    v._number = b ? 1 : 0;
    v.SetScalarRaw();
    return v;
}

EditValue EditValue::Number(double n) {
    EditValue v;
    v._kind = Kind::Number;
    v._number = n;
    v.SetScalarRaw();
    return v;
}

EditValue EditValue::String(std::string_view s) {
    EditValue v;
    v._kind = Kind::String;
    v._string = std::string(s);
    v.SetScalarRaw();
    return v;
}

EditValue EditValue::Array() {
    EditValue v;
    v._kind = Kind::Array;
    return v;
}

EditValue EditValue::Object() {
    EditValue v;
    v._kind = Kind::Object;
    return v;
}

// Each component passes through Number and Insert, so it gets the short float spelling and
// LayOut's spacing: three zeros are written as [0, 0, 0].
EditValue EditValue::Vector(const float* values, int count) {
    EditValue v = Array();
    for (int i = 0; i < count; ++i) {
        v.Insert(Number(values[i]));
    }
    return v;
}

// Has to run after the kind and payload are set, since WriteTo prints _raw for scalars and never
// looks at the payload. Containers have no raw text and are left alone.
void EditValue::SetScalarRaw() {
    switch (_kind) {
    case Kind::Null:
        _raw = "null";
        break;
    case Kind::Bool:
        _raw = _number != 0.0 ? "true" : "false";
        break;
    case Kind::Number:
        _raw = FormatNumber(_number);
        // The value is what the written text reads back as, so a saved file compares equal.
        _number = std::strtod(_raw.c_str(), nullptr);
        break;
    case Kind::String:
        _raw = QuoteString(_string);
        break;
    default:
        break;
    }
}

// Throws JsonSyntaxError on malformed text. The tree holds copies of everything it needs, so the
// text may go away after the call.
EditValue EditValue::Parse(std::string_view text) {
    return EditJsonParser(text).ParseDocument();
}

std::string EditValue::Write() const {
    std::string out;
    WriteTo(out);
    return out;
}

// Emits the pieces in the order they were read. "[ 1 , 2 ]" is stored as gap, 1, gap, then gap, 2,
// with the last space in _inner, and comes back unchanged; only the commas and brackets are
// generated.
void EditValue::WriteTo(std::string& out) const {
    out += _leading;
    if (_kind == Kind::Array || _kind == Kind::Object) {
        bool object = _kind == Kind::Object;
        out += object ? '{' : '[';
        for (size_t i = 0; i < _values.size(); ++i) {
            const Item& item = _items[i];
            out += item.before;
            if (object) {
                out += item.rawKey;
                out += item.colon;
            }
            _values[i].WriteTo(out);
            out += item.after;
            if (i + 1 < _values.size()) {
                out += ',';
            }
        }
        out += _inner;
        out += object ? '}' : ']';
    } else {
        out += _raw;
    }
    out += _trailing;
}

EditValue* EditValue::Find(std::string_view key) {
    size_t i = IndexOf(key);
    return i == std::string::npos ? nullptr : &_values[i];
}

const EditValue* EditValue::Find(std::string_view key) const {
    size_t i = IndexOf(key);
    return i == std::string::npos ? nullptr : &_values[i];
}

size_t EditValue::IndexOf(std::string_view key) const {
    if (_kind != Kind::Object) {
        return std::string::npos;
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].key == key) {
            return i;
        }
    }
    return std::string::npos;
}

// Chooses the gaps for an item just inserted at index, so both lists must already contain it. Only
// whitespace and the colon are touched, here and, for a new first item, in the old first one.
void EditValue::LayOut(size_t index) {
    Item& item = _items[index];
    size_t n = _items.size();
    if (n == 1) {
        // An empty container written open ("[\n  ]") is filled one item a line.
        size_t nl = _inner.rfind('\n');
        if (nl != std::string::npos) {
            // _inner stays as the gap before the closing bracket, and the item is indented two
            // spaces further: "[\n  ]" filled with 5 becomes "[\n    5\n  ]".
            item.before = _inner + "  ";
        } else {
            item.before.clear();
            _inner.clear();
        }
        item.colon = ": ";
        return;
    }
    // The model is the previous item, or the old first item when inserting at the front; with n at
    // least 2 here, both indices exist.
    const Item& model = index > 0 ? _items[index - 1] : _items[1];
    item.colon = model.colon.empty() ? ": " : model.colon;
    item.after.clear();
    if (index > 0) {
        item.before = model.before;
        // The first item's gap follows the bracket and is often empty, so a middle gap is the
        // better pattern: 9 inserted at 1 in "[1, 2]" takes the space before the 2 and gives "[1,
        // 9, 2]".
        if (index == 1 && n > 2) {
            item.before = _items[2].before;
        }
        // With no middle item to copy, a one-line container gets a single space after the comma:
        // "[1]" becomes "[1, 2]". When the first gap holds a line break, that gap is kept and the
        // new item starts its own line.
        if (index == 1 && n == 2 && item.before.find('\n') == std::string::npos) {
            item.before = " ";
        }
    } else {
        // The new first item takes the old first's gap; the old first takes a middle item's.
        item.before = _items[1].before;
        _items[1].before =
            n > 2 ? _items[2].before : (item.before.find('\n') != std::string::npos ? item.before : " ");
    }
}

// Replaces the value of an existing key in place, ignoring position, or inserts a new key there; a
// position past the end appends. The returned reference points into _values, so a later insertion
// or removal can invalidate it.
EditValue& EditValue::Set(std::string_view key, EditValue value, size_t position) {
    size_t i = IndexOf(key);
    if (i != std::string::npos) {
        // A value parsed as a document of its own carries outer whitespace, which would add to the
        // gaps this item already keeps.
        value._leading.clear();
        value._trailing.clear();
        _values[i] = std::move(value);
        return _values[i];
    }
    if (position > _items.size()) {
        position = _items.size();
    }
    Item item;
    item.key = std::string(key);
    item.rawKey = QuoteString(key);
    _items.insert(_items.begin() + static_cast<long>(position), std::move(item));
    _values.insert(_values.begin() + static_cast<long>(position), std::move(value));
    LayOut(position);
    return _values[position];
}

bool EditValue::Remove(std::string_view key) {
    size_t i = IndexOf(key);
    if (i == std::string::npos) {
        return false;
    }
    Take(i);
    return true;
}

EditValue& EditValue::Insert(EditValue value, size_t index) {
    if (index > _items.size()) {
        index = _items.size();
    }
    _items.insert(_items.begin() + static_cast<long>(index), Item{});
    _values.insert(_values.begin() + static_cast<long>(index), std::move(value));
    LayOut(index);
    return _values[index];
}

// Removes an entry from both lists and hands its value to the caller. The index isn't checked and
// must be below the size.
EditValue EditValue::Take(size_t index) {
    EditValue taken = std::move(_values[index]);
    Item item = std::move(_items[index]);
    _values.erase(_values.begin() + static_cast<long>(index));
    _items.erase(_items.begin() + static_cast<long>(index));
    // The new first item takes over the gap after the bracket: taking the 1 from "[1, 2]" leaves
    // "[2]", not "[ 2]".
    if (index == 0 && !_items.empty()) {
        _items[0].before = std::move(item.before);
    }
    // A container emptied on one line closes up to "[]". One with a line break in _inner stays
    // open, and LayOut uses that break to indent the next item put in.
    if (_items.empty() && _inner.find('\n') == std::string::npos) {
        _inner.clear();
    }
    return taken;
}

namespace {
// Follows a JSON pointer one segment at a time; the template serves the const and non-const
// overloads. An empty pointer names the starting value itself, and a missing key, a bad index or a
// step into a scalar gives nullptr.
template <class V> V* Walk(V* v, std::string_view pointer) {
    if (pointer.empty()) {
        return v;
    }
    if (pointer[0] != '/') {
        return nullptr;
    }
    size_t pos = 1;
    while (v) {
        size_t end = pointer.find('/', pos);
        std::string_view raw =
            pointer.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        std::string segment;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '~' && i + 1 < raw.size()) {
                // A pointer writes '/' as ~1 and '~' as ~0. Decoding in one pass, after splitting,
                // matters: "~01" becomes "~1" and isn't decoded again into a slash.
                segment += raw[i + 1] == '1' ? '/' : '~';
                ++i;
            } else {
                segment += raw[i];
            }
        }
        if (v->IsObject()) {
            v = v->Find(segment);
        } else if (v->IsArray()) {
            char* stop = nullptr;
            unsigned long i = std::strtoul(segment.c_str(), &stop, 10);
            // The whole segment has to be a number below the size, so "2x" and "-" give nullptr
            // instead of an element.
            v = (!segment.empty() && *stop == '\0' && i < v->Size()) ? &v->At(i) : nullptr;
        } else {
            return nullptr;
        }
        if (end == std::string_view::npos) {
            return v;
        }
        pos = end + 1;
    }
    return nullptr;
}
} // namespace

EditValue* EditValue::AtPointer(std::string_view pointer) {
    return Walk(this, pointer);
}
const EditValue* EditValue::AtPointer(std::string_view pointer) const {
    return Walk(this, pointer);
}

// Compares meaning, not spelling: 1.0 equals 1, and whitespace is ignored. Object members are
// compared position by position, so the same keys in another order count as different.
bool EditValue::SameAs(const EditValue& other) const {
    if (_kind != other._kind || _values.size() != other._values.size()) {
        return false;
    }
    switch (_kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
    case Kind::Number:
        return _number == other._number;
    case Kind::String:
        return _string == other._string;
    default:
        break;
    }
    for (size_t i = 0; i < _values.size(); ++i) {
        if ((_kind == Kind::Object && _items[i].key != other._items[i].key) ||
            !_values[i].SameAs(other._values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace edit
