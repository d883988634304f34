/*
 * Converts between three forms of a run's trace: the game's JSON lines, the space-separated text
 * of expected traces, and TraceEntry values. Both readers produce entries in file order and throw
 * on a broken line, giving its number. TraceEntry::Line is the shared canonical form: FormatTrace
 * writes it out and FirstDivergence compares by it, so an entry read from JSON and one read from
 * text match even though their raw fields may differ.
 */
#include "EventTrace.h"

#include <algorithm>
#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace levels {

namespace {

// A missing key and a null both give "", and a value that is not a string gives its JSON text, so
// the number 7 becomes "7".
std::string Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return "";
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

/// Expected traces are split on spaces: a name with one would not read back.
std::string Token(std::string text) {
    // An empty field would vanish between the spaces and the reader would take the next field in
    // its place, so "-" holds the position. Neither replacement is undone on reading: "Hit by
    // Rock" comes back as "Hit_by_Rock".
    if (text.empty()) {
        return "-";
    }
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

} // namespace

std::string TraceEntry::Line() const {
    if (kind == "scene") {
        return fmt::format("{} scene {}", frame, Token(name));
    }
    std::string line = fmt::format("{} {} {} {}", frame, kind, Token(name), Token(sender));
    // Both fields are written when either is set, so a cause alone gives "cause=Hit by=-".
    if (!cause.empty() || !by.empty()) {
        line += fmt::format(" cause={} by={}", Token(cause), Token(by));
    }
    return line;
}

std::string TraceEntry::Describe() const {
    if (kind == "scene") {
        return sceneIndex >= 0 ? fmt::format("scene {} loaded (index {})", name, sceneIndex)
                               : fmt::format("scene {} loaded", name);
    }
    // Entries parsed from an expected trace hold "-" where a run's entries hold "", so both count
    // as no sender here, and likewise for `by` below.
    std::string text = name + (sender.empty() || sender == "-" ? "" : " from " + sender);
    if (!cause.empty() || !by.empty()) {
        text += " (cause " + (cause.empty() ? std::string("-") : cause) +
                (by.empty() || by == "-" ? "" : " by " + by) + ")";
    }
    return text;
}

namespace {
/// A line of a file as it may go into a message: control and non-ASCII bytes as \xNN (a binary
/// file must not write escape sequences to the terminal), and at most `maxBytes` of it.
std::string Printable(std::string_view text, size_t maxBytes = 120) {
    std::string out;
    // The limit counts bytes of the input, not of the result: an escaped byte takes four
    // characters, as 0x1B becomes \x1b.
    for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("\\x{:02x}", c);
        }
    }
    if (text.size() > maxBytes) {
        out += fmt::format("... ({} bytes)", text.size());
    }
    return out;
}
} // namespace

// The pointer refers into `entries`, so it is valid only while that vector lives and is not
// changed.
const TraceEntry* FirstEvent(const std::vector<TraceEntry>& entries, std::string_view name) {
    for (const TraceEntry& e : entries) {
        if (e.kind == "event" && e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<TraceEntry> ReadEventLines(const std::string& jsonl) {
    std::vector<TraceEntry> entries;
    std::istringstream in(jsonl);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (line.empty()) {
            continue;
        }
        // With exceptions off, malformed JSON gives a discarded value, which is not an object, so
        // it ends in the same error as a record without an integer frame.
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_object() || !record.contains("frame") || !record["frame"].is_number_integer()) {
            throw std::runtime_error(fmt::format("events line {}: not a trace record", number));
        }
        std::string kind = Text(record, "kind");
        // Tested after the frame check: a record of another kind is dropped, but it must still be
        // well formed.
        if (kind != "event" && kind != "scene") {
            continue;
        }
        TraceEntry e;
        e.frame = record["frame"].get<long>();
        e.kind = kind;
        e.name = Text(record, "name");
        if (kind == "scene") {
            e.sceneIndex = record.contains("index") && record["index"].is_number_integer()
                               ? record["index"].get<int>()
                               : -1;
        } else {
            e.sender = Text(record, "sender");
            // Other events' arguments are left out of the entry, so a change in them is not seen
            // as a divergence.
            if (e.name == "OnLevelFail" && record.contains("args") && record["args"].is_object()) {
                e.cause = Text(record["args"], "cause");
                e.by = Text(record["args"], "by");
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<TraceEntry> ParseExpectedTrace(const std::string& file, const std::string& text) {
    std::vector<TraceEntry> entries;
    std::istringstream in(text);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        TraceEntry e;
        std::string rest;
        // The sender is read only for an event, since a scene line ends with its name. "412 event
        // OnLevelFail Managers cause=Hit by=Rock" fills four fields here and leaves the last two
        // to the loop below.
        if (!(fields >> e.frame >> e.kind >> e.name) || (e.kind == "event" && !(fields >> e.sender)) ||
            (e.kind != "event" && e.kind != "scene")) {
            throw std::runtime_error(fmt::format("{}:{}: '{}' is not a trace line (frame event name sender, "
                                                 "or frame scene name); rerun with --update",
                                                 file, number, Printable(line)));
        }
        std::string field;
        while (fields >> field) {
            // rfind from position 0 tests only the start of the field, so a later "cause=" inside
            // a value does not count.
            if (field.rfind("cause=", 0) == 0) {
                e.cause = field.substr(6);
            } else if (field.rfind("by=", 0) == 0) {
                e.by = field.substr(3);
            } else {
                throw std::runtime_error(fmt::format("{}:{}: unknown field '{}'; rerun with --update", file,
                                                     number, Printable(field)));
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Reading this text back with ParseExpectedTrace gives entries with the same Line(), provided
// names hold no whitespace other than spaces.
std::string FormatTrace(const std::vector<TraceEntry>& entries) {
    std::string text;
    for (const TraceEntry& e : entries) {
        text += e.Line() + "\n";
    }
    return text;
}

std::string Divergence::Message() const {
    return fmt::format("diverged at frame {}: expected {}, got {}", frame, expected, actual);
}

std::optional<Divergence> FirstDivergence(const std::vector<TraceEntry>& expected,
                                          const std::vector<TraceEntry>& actual) {
    // Runs to the longer length, so a trace that merely stops early or goes on too long also
    // diverges.
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const TraceEntry* want = i < expected.size() ? &expected[i] : nullptr;
        const TraceEntry* got = i < actual.size() ? &actual[i] : nullptr;
        // Comparing single fields would report false differences, such as "" against "-" or a
        // space against an underscore. A scene's build index is not in the line, so it does not
        // count either.
        if (want && got && want->Line() == got->Line()) {
            continue;
        }
        Divergence d;
        // The earlier of the two frames: expected at 412 but got at 400 gives 400, and the
        // expected side is then described with "at frame 412". It must be set before `describe` is
        // called, which reads it.
        d.frame = want && got ? std::min(want->frame, got->frame) : want ? want->frame : got->frame;
        auto describe = [&](const TraceEntry* e, const char* none) {
            if (!e) {
                return std::string(none);
            }
            return e->Describe() + (e->frame == d.frame ? "" : fmt::format(" at frame {}", e->frame));
        };
        d.expected = describe(want, "the end of the trace");
        d.actual = describe(got, "the end of the run");
        return d;
    }
    return std::nullopt;
}

} // namespace levels
