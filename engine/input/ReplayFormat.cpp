/*
 * Turns replay text into per-frame input snapshots and back, using a delta format in which a frame
 * entry lists what changed. ParseReplay checks the header, then passes each entry to ParseFrame,
 * which edits one running snapshot and one running timing that are copied out once per repeated
 * frame. WriteReplay mirrors this by comparing each frame with the one before, starting from the
 * same default snapshot and header timing as the reader, so a change to either side needs the
 * matching change in the other. Bad input goes to doc.Fail with a JSON pointer, and ParseReplay
 * turns the exception into a false return and a message.
 */
#include "engine/input/ReplayFormat.h"

#include "engine/content/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fmt/format.h>

namespace engine {

using OutJson = nlohmann::json;

namespace {

// Indexed by the numeric value of TouchPhase: the reader casts the index to the enum and the
// writer casts back, so the order must match the enum, and the reader's loop bound of 5 must match
// the length.
constexpr const char* PHASE_NAMES[] = {"began", "moved", "stationary", "ended", "canceled"};
// Guards against a typo such as "repeat": 1e9 turning into gigabytes of frames.
constexpr int64_t MAX_REPEAT = static_cast<int64_t>(ReplayData::MAX_FRAMES);
constexpr size_t MAX_TOUCHES = 10;
// Larger than any display; guards against a garbled size.
constexpr int64_t MAX_SCREEN_SIDE = 65'536;

bool ReadVec2(const JsonValue& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        return false;
    }
    double x = j[0].Number();
    double y = j[1].Number();
    constexpr double LIMIT = 1e9; // far off any screen, and well inside a float
    // Written as a negated "<=" so that NaN, for which every comparison is false, is refused along
    // with values that are too large. `out` is untouched on failure.
    if (!(std::abs(x) <= LIMIT) || !(std::abs(y) <= LIMIT)) {
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// A list of key names into a key set.
void ReadKeys(const JsonDocument& doc, const JsonValue& value, const std::string& here,
              std::bitset<KEY_CODE_COUNT>& keys) {
    if (!value.is_array()) {
        doc.Fail(here, "expected a list of key names");
    }
    // The list replaces the set instead of adding to it, since `keys` may still hold the keys of
    // an earlier frame. An empty list therefore means that no key is held.
    keys.reset();
    for (size_t i = 0; i < value.size(); ++i) {
        const JsonValue& k = value[i];
        // A non-string entry becomes None and so shares the failure path of an unknown name.
        // Without that check bit 0, which stands for no key, could end up in the set.
        KeyCode code = k.is_string() ? KeyCodeFromName(k.Str()) : KeyCode::None;
        if (code == KeyCode::None) {
            doc.Fail(here + "/" + std::to_string(i),
                     fmt::format("unknown key {} (names as in KeyCode: \"Space\", \"A\", \"LeftArrow\"...)",
                                 k.is_string() ? "\"" + k.Str() + "\"" : std::string("(not a string)")));
        }
        keys.set(static_cast<size_t>(code));
    }
}

uint32_t ReadButtonMask(const JsonDocument& doc, const JsonValue& value, const std::string& here) {
    // The integer check comes before the value is read, and the range 0 to 0xFFFFFFFF makes the
    // cast to 32 bits lossless. Bit n stands for button n, so 5 means buttons 0 and 2.
    if (!value.is_number_integer() || value.is_number_unsigned() || value.Int() < 0 ||
        value.Int() > 0xFFFFFFFFll) {
        doc.Fail(here, "expected a button bit mask (a non-negative integer)");
    }
    return static_cast<uint32_t>(value.UInt());
}

// A screen size: two whole numbers of pixels.
bool ReadSize(const JsonValue& j, glm::ivec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) {
        return false;
    }
    const int64_t w = j[0].Int(), h = j[1].Int();
    // Zero is refused as well as negative sizes, and the upper limit keeps both casts to int in
    // range.
    if (w < 1 || h < 1 || w > MAX_SCREEN_SIDE || h > MAX_SCREEN_SIDE) {
        return false;
    }
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool ReadFrameTime(const JsonValue& j, double& out) {
    // The negated "> 0" refuses zero, negative numbers and NaN; infinity passes that test and
    // needs the separate isfinite check.
    if (!j.is_number() || !(j.Number() > 0.0) || !std::isfinite(j.Number())) {
        return false;
    }
    out = j.Number();
    return true;
}

/// What a frame entry carries besides its input (version 2): it keeps its value until changed.
struct FrameTiming {
    double frameTime;
    glm::ivec2 screen;
};

// Applies one frame entry on top of `state` and `timing`, which hold the values of the entry
// before it, so entries must be parsed in file order. A field that is absent keeps its old value:
// after {"buttons": 1}, an entry {} still has button 0 held. The code after each doc.Fail relies
// on that call not returning.
void ParseFrame(const JsonDocument& doc, const JsonValue& f, const std::string& at, int version,
                InputSnapshot& state, FrameTiming& timing) {
    if (!f.is_object()) {
        doc.Fail(at, "a frame must be an object");
    }
    // Presses and releases belong to their own frame; everything else carries over.
    state.ClearPressesAndReleases();
    for (auto& [key, value] : f.Members()) {
        const std::string here = at + "/" + EscapePointerSegment(key);
        // The version test is part of the condition, so in a version 1 file these newer fields
        // fall through to the unknown-field error instead of being silently accepted.
        if (version >= 2 && key == "pressed") {
            state.buttonsPressed = ReadButtonMask(doc, value, here);
        } else if (version >= 2 && key == "released") {
            state.buttonsReleased = ReadButtonMask(doc, value, here);
        } else if (version >= 2 && key == "keysPressed") {
            ReadKeys(doc, value, here, state.keysPressed);
        } else if (version >= 2 && key == "keysReleased") {
            ReadKeys(doc, value, here, state.keysReleased);
        } else if (version >= 2 && key == "frameTime") {
            if (!ReadFrameTime(value, timing.frameTime)) {
                doc.Fail(here, "expected a positive number of seconds");
            }
        } else if (version >= 2 && key == "screen") {
            if (!ReadSize(value, timing.screen)) {
                doc.Fail(here, fmt::format("expected [width, height] in whole pixels from 1 to {}",
                                           MAX_SCREEN_SIDE));
            }
        } else if (key == "pointer") {
            if (!ReadVec2(value, state.pointer)) {
                doc.Fail(here, "expected [x, y] with two numbers of at most 1e9");
            }
        } else if (key == "buttons") {
            state.buttons = ReadButtonMask(doc, value, here);
        } else if (key == "touches") {
            if (!value.is_array()) {
                doc.Fail(here, "expected a list of touches");
            }
            if (value.size() > MAX_TOUCHES) {
                doc.Fail(here, fmt::format("{} touches in one frame; at most {}", value.size(), MAX_TOUCHES));
            }
            // The list is the complete set of touches, not a change to it, so an empty list
            // removes them all. When the field is absent the old touches stay, phases included: a
            // "began" touch still reads as "began" in the next frame unless that frame lists its
            // touches again.
            state.touches.clear();
            for (size_t i = 0; i < value.size(); ++i) {
                const JsonValue& t = value[i];
                const std::string ti = here + "/" + std::to_string(i);
                if (!t.is_object()) {
                    doc.Fail(ti, "a touch must be an object with \"id\", \"pos\" and \"phase\"");
                }
                TouchPoint point;
                for (auto& [tk, tv] : t.Members()) {
                    const std::string th = ti + "/" + EscapePointerSegment(tk);
                    if (tk == "id") {
                        // The range check keeps the narrowing to int32_t exact, so two different
                        // ids in the file cannot collapse into one.
                        if (!tv.is_number_integer() || tv.is_number_unsigned() || tv.Int() < INT32_MIN ||
                            tv.Int() > INT32_MAX) {
                            doc.Fail(th, "expected an integer finger id (32 bits)");
                        }
                        point.id = static_cast<int32_t>(tv.Int());
                    } else if (tk == "pos") {
                        if (!ReadVec2(tv, point.position)) {
                            doc.Fail(th, "expected [x, y] with two numbers of at most 1e9");
                        }
                    } else if (tk == "phase") {
                        bool found = false;
                        if (tv.is_string()) {
                            for (int p = 0; p < 5; ++p) {
                                if (tv.Str() == PHASE_NAMES[p]) {
                                    point.phase = static_cast<TouchPhase>(p);
                                    found = true;
                                }
                            }
                        }
                        if (!found) {
                            doc.Fail(th, "expected one of \"began\", \"moved\", \"stationary\", \"ended\", "
                                         "\"canceled\"");
                        }
                    } else {
                        doc.Fail(th, fmt::format("unknown touch field \"{}\"", tk));
                    }
                }
                // Fields may come in any order, so completeness is checked after the loop. Without
                // this, a touch lacking "pos", for example, would quietly keep the default
                // position of TouchPoint.
                if (!t.contains("id") || !t.contains("pos") || !t.contains("phase")) {
                    doc.Fail(ti, "a touch needs \"id\", \"pos\" and \"phase\"");
                }
                state.touches.push_back(point);
            }
        } else if (key == "keys") {
            ReadKeys(doc, value, here, state.keys);
        } else if (key != "repeat") {
            // "repeat" is let through without being read, because it controls how often
            // ParseReplay copies the finished state and is not part of that state.
            doc.Fail(here, fmt::format("unknown frame field \"{}\"", key));
        }
    }
}

OutJson Vec2Json(const glm::vec2& v) {
    return OutJson::array({v.x, v.y});
}

OutJson KeysJson(const std::bitset<KEY_CODE_COUNT>& keys) {
    OutJson list = OutJson::array();
    // Starts at 1 because None has an empty name, which ReadKeys would refuse. An empty set gives
    // [], which the reader takes as all keys up.
    for (int k = 1; k < KEY_CODE_COUNT; ++k) {
        if (keys.test(k)) {
            list.push_back(std::string(KeyCodeName(static_cast<KeyCode>(k))));
        }
    }
    return list;
}

} // namespace

// `out` is assigned only after the whole text has parsed, so a failed read leaves the caller's
// data as it was. `error` is written only on failure.
bool ParseReplay(std::string_view text, const std::string& fileName, ReplayData& out, std::string& error) {
    try {
        JsonDocument doc = JsonDocument::Parse(fileName, std::string(text));
        const JsonValue& root = doc.Root();
        if (!root.is_object()) {
            doc.Fail("", "a replay must be an object with \"version\", \"frameTime\" and \"frames\"");
        }
        if (!root.contains("version") || !root["version"].is_number_integer()) {
            doc.Fail(root.contains("version") ? "/version" : "", "missing integer \"version\"");
        }
        const int64_t version = root["version"].Int();
        if (version < 1 || version > ReplayData::VERSION) {
            doc.Fail("/version",
                     fmt::format("unsupported replay version {}; this build reads versions 1 to {}", version,
                                 ReplayData::VERSION));
        }
        // Runs after the version check because the permitted fields depend on it: a top-level
        // "screen" is an error in version 1 and required in version 2.
        for (auto& [key, value] : root.Members()) {
            if (key != "version" && key != "frameTime" && key != "frames" &&
                (version < 2 || key != "screen")) {
                doc.Fail("/" + EscapePointerSegment(key), fmt::format("unknown field \"{}\"", key));
            }
        }
        ReplayData data;
        data.version = static_cast<int>(version);
        if (root.contains("frameTime") && !ReadFrameTime(root["frameTime"], data.frameTime)) {
            doc.Fail("/frameTime", "expected a positive number of seconds");
        }
        if (version >= 2) {
            if (!root.contains("screen")) {
                doc.Fail("", "missing \"screen\": the [width, height] in pixels the session was recorded at");
            }
            if (!ReadSize(root["screen"], data.screen)) {
                doc.Fail("/screen", fmt::format("expected [width, height] in whole pixels from 1 to {}",
                                                MAX_SCREEN_SIDE));
            }
        }
        if (!root.contains("frames") || !root["frames"].is_array()) {
            doc.Fail(root.contains("frames") ? "/frames" : "", "missing list \"frames\"");
        }
        const JsonValue& frames = root["frames"];
        InputSnapshot state;
        // Seeded from the header, so the frames before the first override use the header's frame
        // time and screen size.
        FrameTiming timing{data.frameTime, data.screen};
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string at = "/frames/" + std::to_string(i);
            ParseFrame(doc, frames[i], at, data.version, state, timing);
            int64_t repeat = 1;
            if (frames[i].contains("repeat")) {
                const JsonValue& r = frames[i]["repeat"];
                if (!r.is_number_integer() || r.Int() < 1 || r.Int() > MAX_REPEAT) {
                    doc.Fail(at + "/repeat",
                             fmt::format("expected a whole number of frames from 1 to {}", MAX_REPEAT));
                }
                repeat = r.Int();
            }
            // The total is capped too, or many large repeats would add up to gigabytes.
            if (static_cast<uint64_t>(repeat) > ReplayData::MAX_FRAMES - data.frames.size()) {
                doc.Fail(
                    frames[i].contains("repeat") ? at + "/repeat" : at,
                    fmt::format("the replay is longer than the limit of {} frames", ReplayData::MAX_FRAMES));
            }
            // Presses and releases are copied too, so an entry with "pressed": 1 and "repeat": 3
            // gives three frames that each contain the press.
            for (int64_t k = 0; k < repeat; ++k) {
                data.frames.push_back(state);
            }
            if (data.version >= 2) {
                // resize fills only the new slots: growing from 10 to 15 frames gives this timing
                // to frames 10 to 14 and leaves the earlier ones alone. For version 1 both lists
                // stay empty, and FrameTimeAt and ScreenAt fall back to the single header values.
                data.frameTimes.resize(data.frames.size(), timing.frameTime);
                data.screens.resize(data.frames.size(), timing.screen);
            }
        }
        out = std::move(data);
        return true;
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        // Other exceptions, such as those from the standard library, are not tied to a place in
        // the document, so only the file name is put in front.
        error = fmt::format("{}: {}", fileName, e.what());
        return false;
    }
}

std::string WriteReplay(const ReplayData& data) {
    const size_t count = data.frames.size();
    // The header takes the timing of frame 0, not the data's own defaults, so the first entry
    // needs no timing fields. With no frames, the defaults are written and the list stays empty.
    FrameTiming previousTiming{count > 0 ? data.FrameTimeAt(0) : data.frameTime,
                               count > 0 ? data.ScreenAt(0) : data.screen};
    std::string text = fmt::format(
        "{{\"version\": {}, \"frameTime\": {}, \"screen\": [{}, {}], \"frames\": [", ReplayData::VERSION,
        OutJson(previousTiming.frameTime).dump(), previousTiming.screen.x, previousTiming.screen.y);
    InputSnapshot previous; // the reader's starting state
    auto same = [&](size_t a, size_t b) {
        return data.frames[a] == data.frames[b] && data.FrameTimeAt(a) == data.FrameTimeAt(b) &&
               data.ScreenAt(a) == data.ScreenAt(b);
    };
    size_t i = 0;
    bool first = true;
    while (i < count) {
        const InputSnapshot& s = data.frames[i];
        const FrameTiming timing{data.FrameTimeAt(i), data.ScreenAt(i)};
        size_t run = 1;
        // Each candidate is compared with the first frame of the run, presses and timing included.
        // 300 frames equal to the starting state become the single entry {"repeat":300}.
        while (i + run < count && same(i, i + run)) {
            ++run;
        }
        OutJson f = OutJson::object();
        if (timing.frameTime != previousTiming.frameTime) {
            f["frameTime"] = timing.frameTime;
        }
        if (timing.screen != previousTiming.screen) {
            f["screen"] = OutJson::array({timing.screen.x, timing.screen.y});
        }
        if (s.pointer != previous.pointer) {
            f["pointer"] = Vec2Json(s.pointer);
        }
        if (s.buttons != previous.buttons) {
            f["buttons"] = s.buttons;
        }
        // Presses and releases hold for their frame only: written wherever there are some.
        if (s.buttonsPressed != 0) {
            f["pressed"] = s.buttonsPressed;
        }
        if (s.buttonsReleased != 0) {
            f["released"] = s.buttonsReleased;
        }
        // When the last touch disappears this writes an empty list, which the reader needs in
        // order to drop the touches it carries over.
        if (s.touches != previous.touches) {
            OutJson touches = OutJson::array();
            for (const TouchPoint& t : s.touches) {
                touches.push_back({{"id", t.id},
                                   {"pos", Vec2Json(t.position)},
                                   {"phase", PHASE_NAMES[static_cast<int>(t.phase)]}});
            }
            f["touches"] = std::move(touches);
        }
        if (s.keys != previous.keys) {
            f["keys"] = KeysJson(s.keys);
        }
        if (s.keysPressed.any()) {
            f["keysPressed"] = KeysJson(s.keysPressed);
        }
        if (s.keysReleased.any()) {
            f["keysReleased"] = KeysJson(s.keysReleased);
        }
        if (run > 1) {
            f["repeat"] = run;
        }
        text += first ? "\n  " : ",\n  ";
        text += f.dump();
        first = false;
        // Every frame in the run equals `s`, so it also stands for the run's last frame, which is
        // the state the reader holds when it reaches the next entry. If only a press ends between
        // two frames, the second is written as {}, because the reader clears presses by itself.
        previous = s;
        previousTiming = timing;
        i += run;
    }
    text += "\n]}\n";
    return text;
}

} // namespace engine
