/*
 * Turns manifest JSON into the structs that describe a level or the campaign, and throws
 * ManifestError at the first thing that breaks a rule. A Read function loads the text and hands it
 * to the matching Parse function, which builds the document, refuses unknown keys and then takes
 * the fields one by one. The small helpers carry a JSON pointer along with the value they check,
 * so that a failure can name its place. The order of the checks matters in the level parser, since
 * later ones compare against replays and sweep lists already collected.
 */
#include "Manifest.h"

#include "engine/content/JsonDocument.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace levels {

namespace {

using engine::JsonDocument;
using engine::JsonValue;

constexpr std::string_view REPLAY_EXTENSION = ".replay.json";

// Turns the engine's ContentError into a ManifestError, so that a caller handles malformed JSON
// and a broken rule in the same catch.
JsonDocument ParseDocument(const std::string& path, std::string text) {
    try {
        return JsonDocument::Parse(path, std::move(text));
    } catch (const engine::ContentError& e) {
        throw ManifestError(e.what());
    }
}

// Being noreturn lets the helpers use a value straight after its check: Required dereferences its
// pointer with no further branch because this has thrown on null.
[[noreturn]] void Fail(const JsonDocument& doc, const std::string& pointer, const std::string& message) {
    throw ManifestError(doc.Format(pointer, message));
}

/// Refuses members other than `known`, so that a misspelt key does not quietly drop a check.
void OnlyKnown(const JsonDocument& doc, const JsonValue& object, const std::string& pointer,
               std::initializer_list<std::string_view> known) {
    for (const auto& member : object.Members()) {
        bool ok = false;
        for (std::string_view k : known) {
            ok = ok || member.key == k;
        }
        if (!ok) {
            std::string list;
            for (std::string_view k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            // The key comes from the file and may hold characters that mean something in a JSON
            // pointer, hence the escaping. Elsewhere the keys are literals from this code and are
            // appended as they are.
            Fail(doc, pointer + "/" + engine::EscapePointerSegment(member.key),
                 fmt::format("unknown field '{}' (known: {})", member.key, list));
        }
    }
}

// The error points at the enclosing object, because a missing member has no place of its own. The
// result refers into the document's tree, so it must not outlive `doc`.
const JsonValue& Required(const JsonDocument& doc, const JsonValue& object, const std::string& pointer,
                          std::string_view key) {
    const JsonValue* value = object.Find(key);
    if (!value) {
        Fail(doc, pointer, fmt::format("'{}' is missing", key));
    }
    return *value;
}

// An empty string is refused like a wrong type. An optional field read through this must therefore
// be left out to be empty; writing it as "" is an error.
std::string String(const JsonDocument& doc, const JsonValue& object, const std::string& pointer,
                   std::string_view key) {
    const JsonValue& value = Required(doc, object, pointer, key);
    std::string at = pointer + "/" + std::string(key);
    if (!value.is_string()) {
        Fail(doc, at, "must be a string");
    }
    if (value.String().empty()) {
        Fail(doc, at, "must not be empty");
    }
    return value.Str();
}

// Both bounds are inclusive. The callers' largest bound is 1000000000, which fits even a 32-bit
// long, so the cast after the range check loses nothing.
long Whole(const JsonDocument& doc, const JsonValue& object, const std::string& pointer, std::string_view key,
           long min, long max) {
    const JsonValue& value = Required(doc, object, pointer, key);
    std::string at = pointer + "/" + std::string(key);
    if (!value.is_number_integer() || value.is_number_unsigned() || value.Int() < min || value.Int() > max) {
        Fail(doc, at, fmt::format("must be a whole number from {} to {}", min, max));
    }
    return static_cast<long>(value.Int());
}

// Checks the name in steps: no folder part, the replay extension, then existence on disk. The last
// step is skipped when the context has no replays folder, which lets a manifest be parsed from
// text alone.
std::string ReplayFile(const JsonDocument& doc, const JsonValue& object, const std::string& pointer,
                       std::string_view key, const ManifestContext& context) {
    std::string file = String(doc, object, pointer, key);
    std::string at = pointer + "/" + std::string(key);
    // Both separators are refused on every platform, so a manifest accepted on one system does not
    // fail on another.
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos) {
        Fail(doc, at, fmt::format("'{}' must be a file name in the replays folder, without a folder", file));
    }
    // The `<=` also refuses a name that is nothing but the extension, and it keeps the subtraction
    // in the next condition from wrapping below zero.
    if (file.size() <= REPLAY_EXTENSION.size() ||
        file.compare(file.size() - REPLAY_EXTENSION.size(), REPLAY_EXTENSION.size(), REPLAY_EXTENSION) != 0) {
        Fail(doc, at, fmt::format("'{}' is not a replay (replay files end in {})", file, REPLAY_EXTENSION));
    }
    if (!context.replaysDir.empty() && !std::filesystem::is_regular_file(context.replaysDir + "/" + file)) {
        Fail(doc, at, fmt::format("there is no replay '{}' in {}", file, context.replaysDir));
    }
    return file;
}

// The empty pointer stands for the whole document. The parsers call this first, since the member
// lookups that follow need an object.
const JsonValue& RootObject(const JsonDocument& doc) {
    if (!doc.Root().is_object()) {
        Fail(doc, "", "a manifest is a JSON object");
    }
    return doc.Root();
}

// Binary mode keeps the bytes as they are on disk, without newline translation.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ManifestError(fmt::format("{}: cannot be read", path));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

LevelManifest ParseLevelManifest(const std::string& path, std::string text, const ManifestContext& context) {
    JsonDocument doc = ParseDocument(path, std::move(text));
    const JsonValue& root = RootObject(doc);
    OnlyKnown(doc, root, "", {"scene", "title", "theme", "teaches", "replays", "moment", "sweep"});
    LevelManifest m;
    m.path = path;
    m.scene = String(doc, root, "", "scene");
    // Without a build list (a null pointer) any non-empty scene name passes. A list that is
    // present but empty refuses them all.
    if (context.scenes &&
        std::find(context.scenes->begin(), context.scenes->end(), m.scene) == context.scenes->end()) {
        Fail(doc, "/scene", fmt::format("there is no scene '{}' in the build list", m.scene));
    }
    m.title = String(doc, root, "", "title");
    m.theme = String(doc, root, "", "theme");
    m.teaches = String(doc, root, "", "teaches");

    const JsonValue& replays = Required(doc, root, "", "replays");
    if (!replays.is_array() || replays.size() == 0) {
        Fail(doc, "/replays", "must be a list of at least one replay");
    }
    for (size_t i = 0; i < replays.size(); ++i) {
        std::string at = "/replays/" + std::to_string(i);
        const JsonValue& entry = replays[i];
        if (!entry.is_object()) {
            Fail(doc, at, "a replay is an object with \"file\" and \"expect\"");
        }
        // This only limits the spelling of the keys; which of "score" and "cause" belongs in the
        // entry depends on "expect" and is checked further down.
        OnlyKnown(doc, entry, at, {"file", "expect", "score", "cause", "vehicle"});
        ReplayExpectation r;
        r.file = ReplayFile(doc, entry, at, "file", context);
        if (entry.contains("vehicle")) {
            r.vehicle = String(doc, entry, at, "vehicle");
            for (char c : r.vehicle) {
                // It becomes part of a preference key and a command-line value.
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                    Fail(doc, at + "/vehicle",
                         fmt::format("'{}' is not a vehicle asset name (letters, digits, _)", r.vehicle));
                }
            }
        }
        // Runs before the entry is added, so it meets only earlier ones and never itself. The file
        // name alone decides: the same replay listed for two vehicles is refused as well.
        for (const ReplayExpectation& earlier : m.replays) {
            if (earlier.file == r.file) {
                Fail(doc, at + "/file", fmt::format("'{}' is listed twice", r.file));
            }
        }
        std::string expect = String(doc, entry, at, "expect");
        if (expect == "complete") {
            r.expect = Outcome::Complete;
            // Required here and refused for a failure, just as "cause" is the other way round. The
            // field that does not apply keeps its default: an empty cause here, a score of 0 for a
            // failed level.
            r.score = Whole(doc, entry, at, "score", 0, 1000000000);
            if (entry.contains("cause")) {
                Fail(doc, at + "/cause", "a replay that completes the level has no fail cause");
            }
        } else if (expect == "fail") {
            r.expect = Outcome::Fail;
            r.cause = String(doc, entry, at, "cause");
            if (entry.contains("score")) {
                Fail(doc, at + "/score", "a failed level adds nothing to the score; leave \"score\" out");
            }
        } else {
            Fail(doc, at + "/expect", fmt::format("must be \"complete\" or \"fail\", not \"{}\"", expect));
        }
        m.replays.push_back(std::move(r));
    }

    const JsonValue& moment = Required(doc, root, "", "moment");
    if (!moment.is_object()) {
        Fail(doc, "/moment", "must be an object with \"replay\", \"frame\" and \"caption\"");
    }
    OnlyKnown(doc, moment, "/moment", {"replay", "frame", "caption"});
    // The empty context skips the disk check. The name must match a listed replay just below, and
    // those went through that check already when a folder was given.
    m.moment.replay = ReplayFile(doc, moment, "/moment", "replay", {});
    bool listed = false;
    for (const ReplayExpectation& r : m.replays) {
        listed = listed || r.file == m.moment.replay;
    }
    if (!listed) {
        Fail(doc, "/moment/replay", fmt::format("'{}' is not one of this level's replays", m.moment.replay));
    }
    m.moment.frame = Whole(doc, moment, "/moment", "frame", 1, 10000000);
    m.moment.caption = String(doc, moment, "/moment", "caption");

    // The whole block is optional, and so is each key in it; whatever is absent keeps the
    // SweepRules defaults.
    if (const JsonValue* sweep = root.Find("sweep")) {
        if (!sweep->is_object()) {
            Fail(doc, "/sweep",
                 "must be an object with \"introduction\", \"taught\", \"timed\" and/or \"optional\"");
        }
        OnlyKnown(doc, *sweep, "/sweep", {"introduction", "optional", "timed", "taught"});
        if (const JsonValue* intro = sweep->Find("introduction")) {
            if (!intro->is_boolean()) {
                Fail(doc, "/sweep/introduction", "must be true or false");
            }
            m.sweep.introduction = intro->Bool();
        }
        // Appends one list of action numbers to `into`, keeping order and repeats, and leaves it
        // empty when the key is absent. The numbers are not compared with the replay's actions
        // here, only with the range 1 to 1000.
        auto numbers = [&](const char* key, std::vector<int>& into) {
            const JsonValue* list = sweep->Find(key);
            if (!list) {
                return;
            }
            const std::string at = std::string("/sweep/") + key;
            if (!list->is_array()) {
                Fail(doc, at, "must be a list of action numbers (1 = the first action after the start tap)");
            }
            for (size_t i = 0; i < list->size(); ++i) {
                const JsonValue& n = (*list)[i];
                if (!n.is_number_integer() || n.is_number_unsigned() || n.Int() < 1 || n.Int() > 1000) {
                    Fail(doc, at + "/" + std::to_string(i), "must be an action number from 1 to 1000");
                }
                into.push_back(static_cast<int>(n.Int()));
            }
        };
        numbers("optional", m.sweep.optional);
        numbers("timed", m.sweep.timed);
        numbers("taught", m.sweep.taught);
        // Needs both lists filled first. With "timed": [2, 3] and "optional": [3], action 3 is
        // refused: a timed action must lose when done too early, which contradicts not needing it
        // at all.
        for (int n : m.sweep.timed) {
            if (std::find(m.sweep.optional.begin(), m.sweep.optional.end(), n) != m.sweep.optional.end()) {
                Fail(doc, "/sweep/timed", fmt::format("action {} cannot be both timed and optional", n));
            }
        }
    }
    // An empty vehicle can only match the fallback, so passing this means SolutionFor finds a
    // solution for any vehicle as long as `replays` is left unchanged.
    if (!m.SolutionFor("")) {
        Fail(doc, "/replays",
             "lists no solution for the default vehicle (a replay with \"expect\": \"complete\" and no "
             "\"vehicle\")");
    }
    return m;
}

// One pass that returns at once on an exact match and otherwise remembers the first solution
// without a vehicle. Given a default solution followed by one for "Interceptor", asking for
// "Interceptor" yields the second, and any other name yields the first. The pointer refers into
// `replays`, so it is lost when that list changes or the manifest goes.
const ReplayExpectation* LevelManifest::SolutionFor(const std::string& vehicle) const {
    const ReplayExpectation* fallback = nullptr;
    for (const ReplayExpectation& r : replays) {
        if (r.expect != Outcome::Complete) {
            continue;
        }
        if (!vehicle.empty() && r.vehicle == vehicle) {
            return &r;
        }
        if (r.vehicle.empty() && !fallback) {
            fallback = &r;
        }
    }
    return fallback;
}

// Follows the level parser's steps for a flat object. The cap of 10000 on "levels" keeps the
// narrowing to int exact.
CampaignManifest ParseCampaignManifest(const std::string& path, std::string text,
                                       const ManifestContext& context) {
    JsonDocument doc = ParseDocument(path, std::move(text));
    const JsonValue& root = RootObject(doc);
    OnlyKnown(doc, root, "", {"replay", "score", "levels"});
    CampaignManifest c;
    c.path = path;
    c.replay = ReplayFile(doc, root, "", "replay", context);
    c.score = Whole(doc, root, "", "score", 0, 1000000000);
    c.levels = static_cast<int>(Whole(doc, root, "", "levels", 1, 10000));
    return c;
}

LevelManifest ReadLevelManifest(const std::string& path, const ManifestContext& context) {
    return ParseLevelManifest(path, ReadText(path), context);
}

CampaignManifest ReadCampaignManifest(const std::string& path, const ManifestContext& context) {
    return ParseCampaignManifest(path, ReadText(path), context);
}

// A name without the extension, or consisting only of it, comes back unchanged, so the stem of a
// non-empty name is never empty. For "level7-solution.replay.json" the 27 characters less the
// extension's 12 leave the first 15.
std::string ReplayStem(const std::string& file) {
    if (file.size() > REPLAY_EXTENSION.size() &&
        file.compare(file.size() - REPLAY_EXTENSION.size(), REPLAY_EXTENSION.size(), REPLAY_EXTENSION) == 0) {
        return file.substr(0, file.size() - REPLAY_EXTENSION.size());
    }
    return file;
}

const char* ReplayKind(const ReplayExpectation& replay) {
    return replay.expect == Outcome::Complete ? "solution" : "failure";
}

} // namespace levels
