/*
 * Converts preference text to a map of values and back. Reading parses the whole text as JSON,
 * then checks the root's members one by one, and a single value of another kind rejects the whole
 * text. Writing builds the JSON by hand and sends keys and string values through one escaping
 * helper. Neither direction keeps state between calls.
 */
#include "engine/prefs/PrefsText.h"

#include "engine/content/JsonDocument.h"
#include "engine/content/JsonValue.h"

#include <cstdint>
#include <fmt/core.h>

namespace engine {

bool ParsePrefsText(std::string_view text, PrefsValues& out, std::string& problem) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        problem = "empty";
        return false;
    }
    JsonTree tree;
    size_t offset = 0;
    std::string error;
    if (!tree.Parse(text, offset, error)) {
        size_t line, column;
        LineColumn(text, offset, line, column);
        problem = fmt::format("not a valid preferences file ({}:{}: {})", line, column, error);
        return false;
    }
    const JsonValue& root = tree.Root();
    if (!root.is_object()) {
        problem = "not a valid preferences file (not an object)";
        return false;
    }
    // Filled aside and moved to `out` only after the last member passes, so a bad member halfway
    // through leaves nothing behind. If a key comes twice, emplace keeps the first value.
    PrefsValues values;
    for (const JsonMember& m : root.Members()) {
        const JsonValue& v = m.value;
        if (v.is_number_integer() && !v.is_number_unsigned() && v.Int() >= INT32_MIN &&
            v.Int() <= INT32_MAX) {
            values.emplace(std::string(m.key), static_cast<int>(v.Int()));
        } else if (v.is_string()) {
            values.emplace(std::string(m.key), v.Str());
        } else {
            problem = fmt::format("key '{}' holds neither a 32-bit int nor a string", Excerpt(m.key, 80));
            return false;
        }
    }
    out = std::move(values);
    return true;
}

namespace {
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and land in the
        // control-character branch; as unsigned it is 195 and is copied unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20) {
            out += fmt::format("\\u{:04x}", u);
        } else {
            out += c;
        }
    }
    out += '"';
}
} // namespace

std::string WritePrefsText(const PrefsValues& values, bool compact) {
    // Without this case the usual layout would put a line break between the braces.
    if (values.empty()) {
        return compact ? "{}" : "{}\n";
    }
    std::string out = "{";
    bool first = true;
    // The map iterates in key order, so equal values give the same text.
    for (const auto& [key, value] : values) {
        if (!compact) {
            out += first ? "\n  " : ",\n  ";
        } else if (!first) {
            out += ',';
        }
        first = false;
        AppendQuoted(out, key);
        out += compact ? ":" : ": ";
        if (const int* i = std::get_if<int>(&value)) {
            out += std::to_string(*i);
        } else {
            AppendQuoted(out, std::get<std::string>(value));
        }
    }
    out += compact ? "}" : "\n}\n";
    return out;
}

} // namespace engine
