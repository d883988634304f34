/*
 * Turns the command line into an AppOptions value and holds the help text and two string helpers
 * used around it. ParseOptions walks the arguments once from left to right, and an option that
 * takes a value consumes the argument after it, so the loop index is shared with the lambda that
 * fetches values. Each option is checked as it is met, and combinations are checked once the walk
 * is over. The first problem ends the parse with a message in `error` and no options at all. A
 * repeated option replaces its earlier value, while --pref entries add up.
 */
#include "AppOptions.h"

#include "engine/content/JsonValue.h"

#include <charconv>
#include <cstdint>
#include <fmt/core.h>
#include <string_view>

namespace app {

namespace {
// Succeeds when the entire text is one decimal number: "12x" stops at the x and fails, and so do
// "", "+5", " 5" and a number too large for a long. A failed call may still have written `out`
// ("12x" leaves 12 there), so callers must test the result before they use the number.
bool ParseLong(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

// The text is a string literal with static lifetime, so the caller must not free it.
const char* HelpText() {
    return R"(Usage: clearway [options]

  --headless            run without a window, sound or vibration (fixed frame time)
  --scene N|NAME        start at build index N instead of 0, or at the scene of that name
                        (its file name without .scene.json, e.g. RunnerSandbox)
  --frames N            stop after N frames
  --frame-time SECONDS  the fixed frame time of a headless or --fixed-step run (default 0.0166667)
  --assets DIR          the content folder (default: assets)
  --prefs-dir DIR       where the saved progress lives (default: the user's data folder)
  --pref KEY=VALUE      set an int (digits) or string preference before the first frame
  --reset-progress      clear the saved progress, keeping a backup of it
  --developer-keys      let the developer shortcuts answer (A/S add or take 50 score); always on
                        in development builds
  --events FILE         write one JSON line per game event, scene load, preference write,
                        sound, vibration and warning
  --replay FILE         feed recorded input frame by frame
  --fly-over            show a level's first-start fly-over in a replay, a recording or a
                        headless run too (a window otherwise always shows it)
  --record FILE         record this session's input
  --screenshot FILE     write a PNG of the last frame (needs a window: refused with --headless)
  --preview SCENE       draw the level just started, as the player sees it (HUD and dashboard,
                        no menu), to the --screenshot FILE and exit. SCENE is a build index, a
                        scene name or a scene file (scenes/Level7; one not yet in build.json
                        too). With --replay F: the picture at the replay's last frame, or at
                        frame N with --frames N; without: N frames after the start (default 0).
                        Progress lives in a folder removed afterwards unless --prefs-dir is given
  --fixed-step          step a window's game by --frame-time every frame (paced to the clock)
                        instead of by the real time, so a --record plays back frame for frame
                        like the level proofs' replays
  --stats FILE          write the run's figures as JSON at exit: frames, state hash, each scene
                        load's time, the frame step's median, p99 and max wall time over the
                        level scenes' frames, the peak resident memory, and in a window the
                        draw calls and state changes a frame
  --size WxH            window size (default 540x960)
  --gles                use an OpenGL ES 3.0 context
  --help                show this text

Sandbox scenes (test drives of the other ways to move a vehicle) come after the levels in
build.json, so their indices follow the last level; --help lists every index below when it can
read the build list. By name:
  PathFollowerSandbox   a cart follows its road and completes the level at the end
  RunnerSandbox         a runner carried along a track: A/D, the arrows or a finger drag change lanes
  JoystickSandbox       hold and drag anywhere like a joystick to drive on a plate
  CarSandbox            a car on wheels held on a looping road: W/up drives, S/down reverses
)";
}

// Starts at 1 because argv[0] is the program's name. --help just sets a flag and parsing goes on,
// so a bad option after it still fails the call. `error` is written on failure only.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    // Needed because `scene` is 0 by default: the field alone cannot tell "--scene 0" from no
    // --scene, and the --preview check below must.
    bool sceneGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves `i` on to the value, so the loop's own step then passes over it. The next argument
        // is taken as it stands, even with a leading dash, which is how "--frames -1" reaches the
        // range check instead of being read as an option.
        auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = fmt::format("{} needs a value", name);
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--reset-progress") {
            o.resetProgress = true;
        } else if (a == "--developer-keys") {
            o.developerKeys = true;
        } else if (a == "--fly-over") {
            o.flyOver = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--scene" || a == "--frames") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            // This branch serves --frames too, so the earlier state is kept: in "--scene 3
            // --frames 10" the second option must not clear the flag.
            sceneGiven = sceneGiven || a == "--scene";
            // The first character decides between name and number. "RunnerSandbox" is a name,
            // while "-5", "+5", "3x" and an empty value go on to the number check and are refused
            // there.
            if (a == "--scene" && !v->empty() && ((*v)[0] < '0' || (*v)[0] > '9') && (*v)[0] != '-' &&
                (*v)[0] != '+') {
                o.sceneName = *v;
                continue;
            }
            long n = 0;
            // Negative counts are refused, so the default of -1 (no frame limit) can be had only
            // by leaving --frames out.
            if (!ParseLong(*v, n) || n < 0) {
                error = fmt::format("{} needs a whole number of 0 or more, not '{}'", a, *v);
                return std::nullopt;
            }
            if (a == "--scene") {
                // The bound keeps the cast to int below from losing anything. `frames` is a long
                // and needs no such limit.
                if (n > 100000) {
                    error = fmt::format("--scene {} is not a build index", n);
                    return std::nullopt;
                }
                o.scene = static_cast<int>(n);
            } else {
                o.frames = n;
            }
        } else if (a == "--frame-time") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            try {
                size_t used = 0;
                double d = std::stod(*v, &used);
                // `used` catches trailing text: "0.02s" is five characters of which stod reads
                // four. The range is written as a negated "inside" test so that NaN, for which
                // both comparisons are false, is refused as well. 0 is refused and 1 accepted. The
                // throw joins stod's own exceptions, so every bad value gives the same message.
                if (used != v->size() || !(d > 0.0 && d <= 1.0)) {
                    throw std::invalid_argument("range");
                }
                o.frameTime = d;
            } catch (...) {
                error = fmt::format("--frame-time needs seconds between 0 and 1, not '{}'", *v);
                return std::nullopt;
            }
        } else if (a == "--assets" || a == "--prefs-dir" || a == "--events" || a == "--replay" ||
                   a == "--record" || a == "--screenshot" || a == "--stats" || a == "--preview") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            // An empty string in these fields means "not given", which is what the combination
            // checks at the end test for. An empty value let through here would look like an
            // absent option.
            if (v->empty()) {
                error = fmt::format("{} needs a non-empty value", a);
                return std::nullopt;
            }
            if (a == "--assets") {
                o.assetsDir = *v;
            } else if (a == "--prefs-dir") {
                o.prefsDir = *v;
            } else if (a == "--events") {
                o.eventsFile = *v;
            } else if (a == "--replay") {
                o.replayFile = *v;
            } else if (a == "--record") {
                o.recordFile = *v;
            } else if (a == "--stats") {
                o.statsFile = *v;
            } else if (a == "--preview") {
                o.preview = *v;
            } else {
                // What remains is --screenshot. An option added to the outer condition without a
                // branch of its own would end up in this field.
                o.screenshotFile = *v;
            }
        } else if (a == "--pref") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            // Checked before the split, and the message leaves the argument out because its bytes
            // are not valid text.
            if (!engine::IsValidUtf8(*v)) {
                error = "--pref needs KEY=VALUE in UTF-8 text; this one has other bytes";
                return std::nullopt;
            }
            // The first '=' splits, so "a=b=c" is key "a" with value "b=c", and "a=" sets an empty
            // value. A missing '=' or an empty key is refused.
            size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) {
                error = fmt::format("--pref needs KEY=VALUE, not '{}'", *v);
                return std::nullopt;
            }
            o.prefs.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--size") {
            auto v = value(a);
            if (!v) {
                return std::nullopt;
            }
            size_t x = v->find('x');
            long w = 0, h = 0;
            // The test for a missing 'x' must come first, since the two substr calls rely on a
            // valid position. "540x960" gives 540 and 960; "540x960x2" fails because "960x2" is
            // not a whole number. The limits also rule out negatives and let both numbers fit an
            // int.
            if (x == std::string::npos || !ParseLong(std::string_view(*v).substr(0, x), w) ||
                !ParseLong(std::string_view(*v).substr(x + 1), h) || w < 64 || h < 64 || w > 8192 ||
                h > 8192) {
                error = fmt::format("--size needs WIDTHxHEIGHT between 64 and 8192, not '{}'", *v);
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = fmt::format("unknown option '{}' (see --help)", a);
            return std::nullopt;
        }
    }
    // Combinations that would run and then quietly not do what was asked.
    if (o.headless && !o.screenshotFile.empty()) {
        error = "--screenshot needs a window: a headless run draws nothing (leave out --headless; without a "
                "display, run under Xvfb)";
        return std::nullopt;
    }
    // These checks run after the loop so that the order of the options does not matter. "--preview
    // Level7 --headless" is refused here; with --screenshot added, the check above answers first.
    if (!o.preview.empty()) {
        if (o.headless) {
            error = "--preview draws in a window: leave out --headless (without a display, run under Xvfb)";
            return std::nullopt;
        }
        if (o.screenshotFile.empty()) {
            error = "--preview needs --screenshot FILE: the picture is written there";
            return std::nullopt;
        }
        if (sceneGiven) {
            error = "--preview names the scene itself: leave out --scene";
            return std::nullopt;
        }
        if (!o.recordFile.empty()) {
            error = "--preview plays no session to record: leave out --record";
            return std::nullopt;
        }
    }
    return o;
}

// Callers may pass an accepted string to std::stoi without it throwing. Eleven characters is the
// length of "-2147483648", and the limit also keeps stoll below from overflowing. A leading '+' is
// refused; leading zeros are accepted within the length, so "007" passes.
bool IsInteger(const std::string& s) {
    if (s.empty() || s.size() > 11) {
        return false;
    }
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits, and stoll would throw on it.
    if (i == s.size()) {
        return false;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    // Eleven characters can still be out of range: "2147483648" has only digits but is one above
    // the 32-bit maximum.
    long long v = std::stoll(s);
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is kept.
// The cut is at the first dot, not the last: "Level7.scene.json" becomes "Level7", and text
// without a dot stays whole.
std::string SceneName(const std::string& file) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
}

} // namespace app
