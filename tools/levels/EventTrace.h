#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

/// One game event or scene load of a run, as the expected traces keep it.
struct TraceEntry {
    long frame = 0;
    std::string kind;   ///< "event" or "scene"
    std::string name;   ///< the event's name, or the scene's
    std::string sender; ///< the sender's path ("Bridge/Brake"); none for a scene
    /// A scene load's build index, from a run (expected traces leave it out, so that a level
    /// added earlier in the build list does not change every later level's trace).
    int sceneIndex = -1;
    std::string cause; ///< OnLevelFail's cause and what caused it ("" otherwise)
    std::string by;

    /// `frame kind name sender` (`frame scene name` for a scene), and for a fail its cause and by:
    /// the line of an expected trace.
    std::string Line() const;
    /// "OnLevelFail from Managers (cause Hit by RockLarge)", "scene Level2 loaded (index 4)".
    std::string Describe() const;
};

/// The first game event of that name in a run's entries, or null.
const TraceEntry* FirstEvent(const std::vector<TraceEntry>& entries, std::string_view name);

/// The game events and scene loads of an `--events` file (one JSON object a line; other kinds of
/// line are left out). Throws std::runtime_error naming the line of a broken record.
std::vector<TraceEntry> ReadEventLines(const std::string& jsonl);

/// Parses an expected trace (the text of `expected/<replay stem>.trace`); throws std::runtime_error
/// naming the line of a broken one. `file` is named in errors.
std::vector<TraceEntry> ParseExpectedTrace(const std::string& file, const std::string& text);
/// The text of an expected trace.
std::string FormatTrace(const std::vector<TraceEntry>& entries);

/// Where a run first differs from what was expected.
struct Divergence {
    long frame = 0;
    std::string expected; ///< described, or "the end of the run"
    std::string actual;
    /// "diverged at frame 412: expected …, got …".
    std::string Message() const;
};

/// The first difference between the expected and the actual trace, or nothing when they agree.
std::optional<Divergence> FirstDivergence(const std::vector<TraceEntry>& expected,
                                          const std::vector<TraceEntry>& actual);

} // namespace levels
