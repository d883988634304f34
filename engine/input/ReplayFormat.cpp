#include "engine/input/ReplayFormat.h"

#include "engine/content/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fmt/format.h>

namespace engine {

using OutJson = nlohmann::json;

namespace {

constexpr const char* PHASE_NAMES[] = {"began", "moved", "stationary", "ended", "canceled"};
// Guards against a typo such as "repeat": 1e9 turning into gigabytes of frames.
constexpr int64_t MAX_REPEAT = static_cast<int64_t>(ReplayData::MAX_FRAMES);
constexpr size_t MAX_TOUCHES = 10;

bool ReadVec2(const JsonValue& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        return false;
    }
    double x = j[0].Number();
    double y = j[1].Number();
    constexpr double LIMIT = 1e9; // far off any screen, and well inside a float
    if (!(std::abs(x) <= LIMIT) || !(std::abs(y) <= LIMIT)) {
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

void ParseFrame(const JsonDocument& doc, const JsonValue& f, const std::string& at, InputSnapshot& state) {
    if (!f.is_object()) {
        doc.Fail(at, "a frame must be an object");
    }
    for (auto& [key, value] : f.Members()) {
        const std::string here = at + "/" + EscapePointerSegment(key);
        if (key == "pointer") {
            if (!ReadVec2(value, state.pointer)) {
                doc.Fail(here, "expected [x, y] with two numbers of at most 1e9");
            }
        } else if (key == "buttons") {
            if (!value.is_number_integer() || value.is_number_unsigned() || value.Int() < 0 ||
                value.Int() > 0xFFFFFFFFll) {
                doc.Fail(here, "expected a button bit mask (a non-negative integer)");
            }
            state.buttons = static_cast<uint32_t>(value.UInt());
        } else if (key == "touches") {
            if (!value.is_array()) {
                doc.Fail(here, "expected a list of touches");
            }
            if (value.size() > MAX_TOUCHES) {
                doc.Fail(here, fmt::format("{} touches in one frame; at most {}", value.size(), MAX_TOUCHES));
            }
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
                if (!t.contains("id") || !t.contains("pos") || !t.contains("phase")) {
                    doc.Fail(ti, "a touch needs \"id\", \"pos\" and \"phase\"");
                }
                state.touches.push_back(point);
            }
        } else if (key == "keys") {
            if (!value.is_array()) {
                doc.Fail(here, "expected a list of key names");
            }
            state.keys.reset();
            for (size_t i = 0; i < value.size(); ++i) {
                const JsonValue& k = value[i];
                KeyCode code = k.is_string() ? KeyCodeFromName(k.Str()) : KeyCode::None;
                if (code == KeyCode::None) {
                    doc.Fail(here + "/" + std::to_string(i),
                             fmt::format(
                                 "unknown key {} (names as in KeyCode: \"Space\", \"A\", \"LeftArrow\"...)",
                                 k.is_string() ? "\"" + k.Str() + "\"" : std::string("(not a string)")));
                }
                state.SetKey(code, true);
            }
        } else if (key != "repeat") {
            doc.Fail(here, fmt::format("unknown frame field \"{}\"", key));
        }
    }
}

OutJson Vec2Json(const glm::vec2& v) {
    return OutJson::array({v.x, v.y});
}

} // namespace

bool ParseReplay(std::string_view text, const std::string& fileName, ReplayData& out, std::string& error) {
    try {
        JsonDocument doc = JsonDocument::Parse(fileName, std::string(text));
        const JsonValue& root = doc.Root();
        if (!root.is_object()) {
            doc.Fail("", "a replay must be an object with \"version\", \"frameTime\" and \"frames\"");
        }
        for (auto& [key, value] : root.Members()) {
            if (key != "version" && key != "frameTime" && key != "frames") {
                doc.Fail("/" + EscapePointerSegment(key), fmt::format("unknown field \"{}\"", key));
            }
        }
        if (!root.contains("version") || !root["version"].is_number_integer()) {
            doc.Fail(root.contains("version") ? "/version" : "", "missing integer \"version\"");
        }
        if (root["version"].Int() != ReplayData::VERSION) {
            doc.Fail("/version", fmt::format("unsupported replay version {}; this build reads version {}",
                                             root["version"].Int(), ReplayData::VERSION));
        }
        ReplayData data;
        if (root.contains("frameTime")) {
            const JsonValue& ft = root["frameTime"];
            if (!ft.is_number() || !(ft.Number() > 0.0) || !std::isfinite(ft.Number())) {
                doc.Fail("/frameTime", "expected a positive number of seconds");
            }
            data.frameTime = ft.Number();
        }
        if (!root.contains("frames") || !root["frames"].is_array()) {
            doc.Fail(root.contains("frames") ? "/frames" : "", "missing list \"frames\"");
        }
        const JsonValue& frames = root["frames"];
        InputSnapshot state;
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string at = "/frames/" + std::to_string(i);
            ParseFrame(doc, frames[i], at, state);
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
            for (int64_t k = 0; k < repeat; ++k) {
                data.frames.push_back(state);
            }
        }
        out = std::move(data);
        return true;
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = fmt::format("{}: {}", fileName, e.what());
        return false;
    }
}

std::string WriteReplay(const ReplayData& data) {
    std::string text = fmt::format("{{\"version\": {}, \"frameTime\": {}, \"frames\": [", ReplayData::VERSION,
                                   OutJson(data.frameTime).dump());
    InputSnapshot previous; // the reader's starting state
    size_t i = 0;
    bool first = true;
    while (i < data.frames.size()) {
        const InputSnapshot& s = data.frames[i];
        size_t run = 1;
        while (i + run < data.frames.size() && data.frames[i + run] == s) {
            ++run;
        }
        OutJson f = OutJson::object();
        if (s.pointer != previous.pointer) {
            f["pointer"] = Vec2Json(s.pointer);
        }
        if (s.buttons != previous.buttons) {
            f["buttons"] = s.buttons;
        }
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
            OutJson keys = OutJson::array();
            for (int k = 1; k < KEY_CODE_COUNT; ++k) {
                if (s.keys.test(k)) {
                    keys.push_back(std::string(KeyCodeName(static_cast<KeyCode>(k))));
                }
            }
            f["keys"] = std::move(keys);
        }
        if (run > 1) {
            f["repeat"] = run;
        }
        text += first ? "\n  " : ",\n  ";
        text += f.dump();
        first = false;
        previous = s;
        i += run;
    }
    text += "\n]}\n";
    return text;
}

} // namespace engine
