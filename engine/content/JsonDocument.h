#pragma once

// Engine-internal: JSON documents with positions for error messages. Not for game code.

#include "engine/content/JsonValue.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A content error whose message is already in `file:line:column: /pointer: problem` form.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A parsed file with its text kept for locating values.
struct JsonDocument {
    std::string file;                  ///< display path used in messages
    std::unique_ptr<std::string> text; ///< on the heap so that the tree's views survive moves
    std::unique_ptr<JsonTree> tree;

    const JsonValue& Root() const { return tree->Root(); }

    /// Parses `text`; on failure throws ContentError with the line and column of the fault.
    static JsonDocument Parse(std::string file, std::string text);
    /// `file:line:column: pointer: message`, locating the value the pointer names (or the
    /// nearest enclosing value that exists).
    std::string Format(const std::string& pointer, const std::string& message) const;
    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
        throw ContentError(Format(pointer, message));
    }
};

/// Builds JSON pointers as the loader walks a document.
class JsonPath {
public:
    void Push(std::string_view key) { _parts.emplace_back(key); }
    void Push(size_t index) { _parts.push_back(std::to_string(index)); }
    void Pop() { _parts.pop_back(); }
    std::string Pointer() const;
    /// The pointer with one more segment.
    std::string Pointer(std::string_view key) const;

private:
    std::vector<std::string> _parts;
};

/// Escapes a key for a JSON pointer (~ → ~0, / → ~1).
std::string EscapePointerSegment(std::string_view key);
/// `text` cut to at most `maxBytes` (at a UTF-8 boundary) with its full length noted, for echoing
/// content in messages.
std::string Excerpt(std::string_view text, size_t maxBytes);
/// Line and column (1-based) of a byte offset.
void LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column);

} // namespace engine
