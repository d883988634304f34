// clearway in a web page: the same world and services as the desktop executable, driven by the
// browser's animation frames. The page passes options from its address (?scene=3&events=...).

#include "AppOptions.h"

#include "engine/EngineSubsystems.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/platform/web/WebPresentation.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/gl/RenderTypes.h"
#include "engine/trace/Trace.h"
#include "game/effects/CMFlyOver.h"

#include <cstdint>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <fmt/core.h>
#include <memory>
#include <string>

namespace {

/// Where the page mounts the browser's persistent storage.
constexpr const char* PERSISTENT_PREFS_DIR = "/persist/Clearway";
/// Canvas pixels per CSS pixel in hundredths (150: 1.5×); 0 or absent: chosen from the device
/// and the frame times.
constexpr const char* RENDER_SCALE_PREF = "WebRenderScale";

/// The page's own counters, read through clearway_stats().
enum Stat {
    STAT_FRAMES,          ///< frames run
    STAT_FIRST_FRAME_MS,  ///< when the first frame had been drawn, ms since navigation
    STAT_SUM_FRAME_MS,    ///< World::Frame, summed since the last reset
    STAT_SUM_RENDER_MS,   ///< of which drawing
    STAT_SUM_INTERVAL_MS, ///< time between animation frames, summed
    STAT_COUNTED,         ///< frames in the sums
    STAT_STORAGE_FLUSHES, ///< flushes of the preference folder started
    STAT_LAST_FRAME_MS,
    STAT_LAST_RENDER_MS,
    STAT_DRAW_CALLS,
    STAT_RENDER_SCALE, ///< canvas pixels per CSS pixel
    STAT_MSAA,         ///< samples per pixel
    STAT_SHADOW_MAP,   ///< shadow map texels per side
    STAT_REBUILDS,     ///< renderers made anew (a restored context, a lower quality)
    STAT_COUNT
};

struct WebApp {
    std::unique_ptr<engine::World> world;
    engine::WebPresentation* presentation = nullptr;
    engine::WebStorage* storage = nullptr;
    double stats[STAT_COUNT] = {};
    double lastStart = 0.0;
    bool wasPaused = false;
    engine::ReplayInputSource* replay = nullptr;
    double frameTime = 1.0 / 60.0;
    long limit = -1;
};

WebApp* g_app = nullptr;

EM_JS(void, clearway_page_fail, (const char* message), {
    var text = UTF8ToString(message);
    if (Module['clearwayFail']) {
        Module['clearwayFail'](text);
    } else {
        console.error(text);
    }
});

EM_JS(void, clearway_page_quit, (), {
    if (Module['clearwayQuit']) {
        Module['clearwayQuit']();
    }
});

EM_JS(void, clearway_page_done, (), {
    if (Module['clearwayDone']) {
        Module['clearwayDone']();
    }
});

// ?render-scale=N from the page's address (0 when it has none or says auto).
EM_JS(double, clearway_page_render_scale, (), {
    var scale = Number(Module['clearwayRenderScale']);
    return isFinite(scale) && scale > 0 ? scale : 0;
});

EM_JS(void, clearway_page_ready, (), {
    if (Module['clearwayReady']) {
        Module['clearwayReady']();
    }
});

void Frame() {
    WebApp& app = *g_app;
    app.presentation->PumpEvents();
    if (app.presentation->Paused()) {
        if (!app.wasPaused) {
            // Game time stands still; one frame still runs so that the game can show its pause
            // panel, and whatever it saved goes out while the page may still be closing.
            app.world->Frame(0.0);
            app.storage->FlushIfChanged();
        }
        app.wasPaused = true;
        return;
    }
    double start = emscripten_get_now();
    // After a pause the first frame is a normal step, not the whole time away. A replay steps by
    // its recorded frame times whatever the browser's frame rate, so it ends as it does natively.
    double dt = app.replay                                       ? app.replay->NextFrameTime()
                : (app.stats[STAT_FRAMES] > 0 && !app.wasPaused) ? (start - app.lastStart) / 1000.0
                                                                 : 1.0 / 60.0;
    if (app.stats[STAT_FRAMES] > 0 && !app.wasPaused) {
        app.stats[STAT_SUM_INTERVAL_MS] += start - app.lastStart;
    }
    app.wasPaused = false;
    app.lastStart = start;
    app.world->Frame(dt);
    double end = emscripten_get_now();
    if (engine::Application::QuitRequested()) {
        // A page cannot close itself: the game stops and the page offers to start again.
        emscripten_cancel_main_loop();
        app.storage->FlushIfChanged();
        clearway_page_quit();
        return;
    }

    double* s = app.stats;
    if (s[STAT_FRAMES] == 0) {
        s[STAT_FIRST_FRAME_MS] = end;
        clearway_page_ready();
    }
    s[STAT_FRAMES] += 1;
    s[STAT_LAST_FRAME_MS] = end - start;
    s[STAT_LAST_RENDER_MS] = app.presentation->RenderMilliseconds();
    s[STAT_SUM_FRAME_MS] += end - start;
    s[STAT_SUM_RENDER_MS] += app.presentation->RenderMilliseconds();
    s[STAT_COUNTED] += 1;
    s[STAT_STORAGE_FLUSHES] = app.storage->Flushes();
    s[STAT_DRAW_CALLS] = app.presentation->Stats().drawCalls;
    s[STAT_RENDER_SCALE] = app.presentation->RenderScale();
    s[STAT_MSAA] = app.presentation->MsaaSamples();
    s[STAT_SHADOW_MAP] = app.presentation->ShadowMapSize();
    s[STAT_REBUILDS] = app.presentation->Rebuilds();
    if (app.limit >= 0 && s[STAT_FRAMES] >= static_cast<double>(app.limit)) {
        // ?frames=N or the replay's last frame: the run is over, as the desktop's would be.
        emscripten_cancel_main_loop();
        app.storage->FlushIfChanged();
        std::fflush(nullptr);
        fmt::print("clearway: frames={} scene={} hash={:016x}\n", static_cast<long>(s[STAT_FRAMES]),
                   app.world->ActiveSceneIndex(), app.world->StateHash());
        clearway_page_done();
    }
}

} // namespace

extern "C" {

/// The page's counters (see Stat), valid while the game runs.
EMSCRIPTEN_KEEPALIVE const double* clearway_stats() {
    static double none[STAT_COUNT] = {};
    return g_app ? g_app->stats : none;
}

/// Starts the summed counters again (a measurement of one stretch of play).
EMSCRIPTEN_KEEPALIVE void clearway_reset_stats() {
    if (g_app) {
        for (int i : {STAT_SUM_FRAME_MS, STAT_SUM_RENDER_MS, STAT_SUM_INTERVAL_MS, STAT_COUNTED}) {
            g_app->stats[i] = 0.0;
        }
    }
}

/// Writes buffered trace lines to the file the page reads.
EMSCRIPTEN_KEEPALIVE void clearway_flush_trace() {
    std::fflush(nullptr);
}

} // extern "C"

namespace {

int Run(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        clearway_page_fail(fmt::format("clearway: {}", error).c_str());
        return 2;
    }
    const app::AppOptions& options = *parsed;
    if (!options.eventsFile.empty() && !engine::Trace::Open(options.eventsFile, error)) {
        clearway_page_fail(fmt::format("clearway: {}", error).c_str());
        return 2;
    }

    g_app = new WebApp(); // lives as long as the page
    WebApp& app = *g_app;
    engine::World::Settings settings;
    settings.assetsDir = options.assetsDir;
    app.world = std::make_unique<engine::World>(settings);
    engine::World& world = *app.world;
    // A replay (written into the page's file system by whoever opens the page) feeds recorded
    // input at its fixed step, as on desktop.
    std::unique_ptr<engine::InputSource> input;
    engine::ReplayInputSource* replay = nullptr;
    if (!options.replayFile.empty()) {
        auto source = std::make_unique<engine::ReplayInputSource>();
        if (!source->Load(options.replayFile, error)) {
            clearway_page_fail(fmt::format("clearway: {}", error).c_str());
            return 2;
        }
        replay = source.get();
        input = std::move(source);
    }
    engine::EngineSubsystems::AddTo(world, std::move(input));

    std::string prefsDir = options.prefsDir.empty() ? PERSISTENT_PREFS_DIR : options.prefsDir;
    auto& prefs = world.AddSubsystem<engine::Preferences>(prefsDir);
    if (prefs.ReadOnly()) {
        engine::Log::Warning(
            "the saved progress is in use by another copy of the game; this copy will not save");
    }
    if (!engine::WebStorage::Available()) {
        engine::Log::Warning("the browser offers no persistent storage here: progress will not be kept");
    }
    if (options.resetProgress && !prefs.ResetKeepingCopy()) {
        clearway_page_fail("clearway: could not keep a copy of the saved progress; nothing was cleared");
        return 1;
    }
    for (auto& [key, value] : options.prefs) {
        if (app::IsInteger(value)) {
            prefs.SetInt(key, std::stoi(value));
        } else {
            prefs.SetString(key, value);
        }
    }
    prefs.Save();
    // After Preferences, so that its end-of-frame save comes first and the flush carries it.
    app.storage = &world.AddSubsystem<engine::WebStorage>();
    app.storage->FlushIfChanged();

    if (!options.headless) {
        app.presentation = &world.AddSubsystem<engine::WebPresentation>(world);
        engine::WebPresentationSettings present;
        present.input = replay == nullptr;
        // The page's ?render-scale for one visit, else the setting, else chosen as frames go.
        present.renderScale = clearway_page_render_scale();
        if (present.renderScale <= 0.0) {
            present.renderScale = prefs.GetInt(RENDER_SCALE_PREF, 0) / 100.0;
        }
        if (!app.presentation->Open(present, error)) {
            clearway_page_fail(error.c_str());
            return 2;
        }
    }
    // As on the desktop: recorded sessions and headless runs start levels without the fly-over.
    game::CMFlyOver::SetEnabled(options.flyOver ||
                                (!options.headless && replay == nullptr && options.recordFile.empty()));
    if (!world.LoadBuildList()) {
        clearway_page_fail(
            fmt::format("clearway: cannot read the build list in '{}'", options.assetsDir).c_str());
        return 1;
    }
    int startScene = options.scene;
    if (!options.sceneName.empty()) {
        startScene = -1;
        for (size_t i = 0; i < world.BuildList().size() && startScene < 0; ++i) {
            if (app::SceneName(world.BuildList()[i]) == options.sceneName) {
                startScene = static_cast<int>(i);
            }
        }
        if (startScene < 0) {
            clearway_page_fail(
                fmt::format("clearway: scene '{}' is not in the build list", options.sceneName).c_str());
            return 2;
        }
    }
    if (startScene >= static_cast<int>(world.BuildList().size())) {
        clearway_page_fail(fmt::format("clearway: scene {} is not in the build list", startScene).c_str());
        return 2;
    }
    if (!world.LoadSceneImmediate(startScene)) {
        clearway_page_fail(
            fmt::format("clearway: scene {} did not load: {}", startScene, world.LastLoadError()).c_str());
        return 1;
    }
    app.replay = replay;
    app.frameTime = replay ? replay->FrameTime() : options.frameTime;
    app.limit = options.frames >= 0 ? options.frames : replay ? static_cast<long>(replay->FrameCount()) : -1;
    if (options.headless) {
        // Unseen, the frames run back to back, as the desktop's --headless does: what the page's
        // counters then hold is the cost of the game's own frame in WebAssembly.
        // One clock reading around all of them: the browser's clock is coarse.
        long frames = app.limit >= 0 ? app.limit : 600;
        double start = emscripten_get_now();
        for (long i = 0; i < frames; ++i) {
            if (replay) {
                // Pointer positions are pixels of the screen they were recorded on.
                glm::ivec2 size = replay->NextScreenSize();
                if (size.x != engine::Screen::Width() || size.y != engine::Screen::Height()) {
                    engine::Screen::SetSize(size.x, size.y);
                }
            }
            world.Frame(replay ? replay->NextFrameTime() : app.frameTime);
        }
        app.stats[STAT_SUM_FRAME_MS] = emscripten_get_now() - start;
        app.stats[STAT_COUNTED] = static_cast<double>(frames);
        app.stats[STAT_FRAMES] = static_cast<double>(frames);
        prefs.Save();
        app.storage->FlushIfChanged();
        std::fflush(nullptr);
        fmt::print("clearway: frames={} scene={} hash={:016x}\n", frames, world.ActiveSceneIndex(),
                   world.StateHash());
        clearway_page_done();
        return 0;
    }
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing the address or a file holds may stop the page without a message.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        clearway_page_fail(fmt::format("clearway: {}", e.what()).c_str());
    } catch (...) {
        clearway_page_fail("clearway: unexpected error");
    }
    return 2;
}
