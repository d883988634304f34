#pragma once

// Engine-internal: the text form of the preference file.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int, std::string>;
using PrefsValues = std::map<std::string, PrefsValue, std::less<>>;

/// The largest preference file the store reads, and the largest it writes: a store that was read can
/// always be written back (compactly, if its usual layout would not fit), so the two never disagree.
constexpr size_t MAX_PREFS_FILE_BYTES = 4u * 1024 * 1024;

/// Reads a preference file: one JSON object of 32-bit integers and strings. On failure returns false
/// with `problem` set (line and column included) and leaves `out` alone.
bool ParsePrefsText(std::string_view text, PrefsValues& out, std::string& problem);
/// The file text of `values` (keys and strings must be valid UTF-8): one key a line, or, when
/// `compact`, the shortest JSON of the values (never longer than any file they were read from).
std::string WritePrefsText(const PrefsValues& values, bool compact = false);

} // namespace engine
