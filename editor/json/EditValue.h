#pragma once

// A JSON tree the editor can change and write back in the file's own layout. Every token keeps the
// text it was written with and every gap between tokens keeps its whitespace, so writing an
// unchanged tree gives the file back byte for byte, and an edit changes only the text it touches.
// New values are written in the compact one-line style the level files use for small objects.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace edit {

/// A parse error: `line:column: problem`.
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EditValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    EditValue() = default;
    static EditValue Null();
    static EditValue Bool(bool b);
    static EditValue Number(double v);
    static EditValue String(std::string_view s);
    static EditValue Array();
    static EditValue Object();
    /// A vector [x, y, z] of numbers.
    static EditValue Vector(const float* v, int count);

    /// Parses a whole text (leading and trailing whitespace kept); throws JsonSyntaxError.
    static EditValue Parse(std::string_view text);
    /// The text: the original where nothing changed, the file's layout around what did.
    std::string Write() const;
    void WriteTo(std::string& out) const;

    Kind GetKind() const { return _kind; }
    bool IsObject() const { return _kind == Kind::Object; }
    bool IsArray() const { return _kind == Kind::Array; }
    bool IsString() const { return _kind == Kind::String; }
    bool IsNumber() const { return _kind == Kind::Number; }
    bool IsBool() const { return _kind == Kind::Bool; }
    bool IsNull() const { return _kind == Kind::Null; }

    double AsNumber() const { return _number; }
    bool AsBool() const { return _number != 0.0; }
    const std::string& AsString() const { return _string; }

    /// Elements of an array, or members of an object.
    size_t Size() const { return _values.size(); }
    EditValue& At(size_t index) { return _values[index]; }
    const EditValue& At(size_t index) const { return _values[index]; }
    const std::string& KeyAt(size_t index) const { return _items[index].key; }

    /// The member with that key, or null.
    EditValue* Find(std::string_view key);
    const EditValue* Find(std::string_view key) const;
    /// Index of the member with that key, or npos.
    size_t IndexOf(std::string_view key) const;

    /// Sets a member: replaces its value in place when it exists (its place and gaps kept), else
    /// inserts it at `position` (npos: at the end) in the layout of its neighbours.
    EditValue& Set(std::string_view key, EditValue value, size_t position = std::string::npos);
    /// Removes a member; false when there was none.
    bool Remove(std::string_view key);
    /// Inserts an array element at `index` (npos: at the end) in the layout of its neighbours.
    EditValue& Insert(EditValue value, size_t index = std::string::npos);
    /// Removes an array element (or object member) by index and returns it.
    EditValue Take(size_t index);

    /// The JSON value a pointer like `/objects/3/children/0` names, or null.
    EditValue* AtPointer(std::string_view pointer);
    const EditValue* AtPointer(std::string_view pointer) const;

    /// Structural equality (layout ignored).
    bool SameAs(const EditValue& other) const;

private:
    struct Item {
        std::string key;    ///< decoded key (objects)
        std::string rawKey; ///< the key as written, quotes included
        std::string colon;  ///< text from the key's end to the value's start, ':' included
        std::string before; ///< whitespace before the item (after '[', '{' or ',')
        std::string after;  ///< whitespace between the item and the next ','
    };
    friend class EditJsonParser;

    /// Gives a new item the gaps its neighbours have.
    void LayOut(size_t index);
    void SetScalarRaw();

    Kind _kind = Kind::Null;
    double _number = 0.0;
    std::string _string;
    std::string _raw;               ///< a scalar as written
    std::vector<Item> _items;       ///< the text around each element or member
    std::vector<EditValue> _values; ///< each element or member's value, parallel to _items
    std::string _inner;             ///< an empty container's inside, or the gap after its last item
    std::string _leading;           ///< the root's leading whitespace
    std::string _trailing;          ///< the root's trailing whitespace
};

/// Shortest text that reads back as the same float (the field type of every vector in content).
std::string FormatNumber(double v);
/// A JSON string literal, quotes included.
std::string QuoteString(std::string_view s);

} // namespace edit
