#pragma once

// Engine-internal: a read-only JSON tree that remembers where each value starts in its text, so
// that content errors can name the line and column. Parsed into one arena per document.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonMember;

/// One JSON value of a parsed document.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Float, String, Array, Object };

    Type GetType() const { return _type; }
    bool is_null() const { return _type == Type::Null; }
    bool is_boolean() const { return _type == Type::Bool; }
    bool is_number() const { return _type == Type::Int || _type == Type::Float; }
    bool is_number_integer() const { return _type == Type::Int; }
    bool is_number_float() const { return _type == Type::Float; }
    /// An integer too large for int64 (kept as uint64).
    bool is_number_unsigned() const { return _type == Type::Int && _unsigned; }
    bool is_string() const { return _type == Type::String; }
    bool is_array() const { return _type == Type::Array; }
    bool is_object() const { return _type == Type::Object; }

    bool Bool() const { return _b; }
    int64_t Int() const { return _i; }
    uint64_t UInt() const { return static_cast<uint64_t>(_i); }
    double Number() const { return _type == Type::Int ? (_unsigned ? double(UInt()) : double(_i)) : _d; }
    std::string_view String() const {
        return _type == Type::String ? std::string_view{_str, _count} : std::string_view{};
    }
    std::string Str() const { return std::string(String()); }

    /// Elements of an array or members of an object.
    size_t size() const { return _type == Type::Array || _type == Type::Object ? _count : 0; }
    const JsonValue& operator[](size_t index) const;
    const JsonMember* MembersBegin() const { return _type == Type::Object ? _members : nullptr; }
    const JsonMember* MembersEnd() const;
    /// The member with that key, or null.
    const JsonValue* Find(std::string_view key) const;
    bool contains(std::string_view key) const { return Find(key) != nullptr; }
    /// The member with that key, or a null value.
    const JsonValue& operator[](std::string_view key) const;

    /// Byte offset of the value's first character in the text.
    uint32_t Offset() const { return _offset; }

    struct MemberRange {
        const JsonMember* b;
        const JsonMember* e;
        const JsonMember* begin() const { return b; }
        const JsonMember* end() const { return e; }
    };
    MemberRange Members() const { return {MembersBegin(), MembersEnd()}; }

private:
    friend class JsonParser;
    Type _type = Type::Null;
    bool _b = false;
    bool _unsigned = false;
    uint32_t _offset = 0;
    uint32_t _count = 0;
    union {
        int64_t _i;
        double _d;
        const char* _str;
        const JsonValue* _elements;
        const JsonMember* _members;
    };

public:
    JsonValue() : _i(0) {}
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

inline const JsonMember* JsonValue::MembersEnd() const {
    return _type == Type::Object ? _members + _count : nullptr;
}

/// Owns the arena of a parsed document.
class JsonTree {
public:
    /// The longest string value or key the reader accepts.
    static constexpr size_t MAX_STRING_BYTES = 1024 * 1024;
    /// The largest text the reader accepts (offsets are kept in 32 bits).
    static constexpr size_t MAX_TEXT_BYTES = 256u * 1024 * 1024;

    /// Parses `text` (which must outlive the tree). On failure returns false and sets the byte
    /// offset and message of the problem, and the JSON pointer of the value being read when asked.
    bool Parse(std::string_view text, size_t& errorOffset, std::string& errorMessage,
               std::string* errorPointer = nullptr);
    const JsonValue& Root() const { return _root; }

private:
    friend class JsonParser;
    void* Allocate(size_t bytes);
    std::vector<std::unique_ptr<char[]>> _blocks;
    size_t _used = 0;
    size_t _capacity = 0;
    JsonValue _root;
};

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
/// U+10FFFF).
bool IsValidUtf8(std::string_view text);

} // namespace engine
