// clearway: the game's executable. Parses the command line, sets up the world and its services,
// and runs the frame loop.

#include "AppOptions.h"
#include "Preview.h"
#include "RunStats.h"
#include "ScaledInputSource.h"

#include "engine/EngineSubsystems.h"
#include "engine/audio/BakedClips.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "engine/prefs/PrefsLocation.h"
#include "engine/trace/Trace.h"
#include "game/effects/CMFlyOver.h"
#include "game/flow/GameManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/core.h>
#include <thread>

namespace {

std::atomic<bool> g_quit{false};

void OnSignal(int) {
    g_quit = true;
}

} // namespace

namespace {
int Run(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        fmt::print(stderr, "clearway: {}\n", error);
        return 2;
    }
    const app::AppOptions& options = *parsed;
    if (options.help) {
        fmt::print("{}", app::HelpText());
        // The indices as this content has them (quietly skipped when the build list is unreadable).
        engine::Log::SetConsoleEnabled(false);
        engine::World::Settings settings;
        settings.assetsDir = options.assetsDir;
        engine::World world(settings);
        if (world.LoadBuildList()) {
            fmt::print("\nScenes in {}/build.json (--scene N):\n", options.assetsDir);
            for (size_t i = 0; i < world.BuildList().size(); ++i) {
                fmt::print("  {:>3}  {}{}\n", i, app::SceneName(world.BuildList()[i]),
                           world.IsSandbox(static_cast<int>(i)) ? "  (sandbox)" : "");
            }
        }
        return 0;
    }
    if (!options.eventsFile.empty() && !engine::Trace::Open(options.eventsFile, error)) {
        fmt::print(stderr, "clearway: {}\n", error);
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int exitCode = 0;
#ifdef CLEARWAY_BAKED_SOUNDS_DIR
    // The build baked every recipe into a clip; a missing folder (a copied executable) only means
    // each sound is synthesized the first time it plays, as before.
    if (std::error_code ec; std::filesystem::is_directory(CLEARWAY_BAKED_SOUNDS_DIR, ec)) {
        engine::BakedClips::SetFolder(CLEARWAY_BAKED_SOUNDS_DIR);
    }
#endif
    {
        engine::World::Settings settings;
        settings.assetsDir = options.assetsDir;
        engine::World world(settings);

        // Input comes from a replay when asked, else from the (headless) default source.
        std::unique_ptr<engine::InputSource> input;
        engine::ReplayInputSource* replay = nullptr;
        app::ScaledInputSource* scaledReplay = nullptr;
        double frameTime = options.frameTime;
        if (!options.replayFile.empty()) {
            auto source = std::make_unique<engine::ReplayInputSource>();
            if (!source->Load(options.replayFile, error)) {
                fmt::print(stderr, "clearway: {}\n", error);
                engine::Trace::Close();
                return 2;
            }
            frameTime = source->FrameTime();
            replay = source.get();
            auto scaled = std::make_unique<app::ScaledInputSource>(std::move(source));
            scaledReplay = scaled.get();
            input = std::move(scaled);
        }
        engine::EngineSubsystems::AddTo(world, std::move(input));
        world.GetSubsystem<engine::Application>()->SetDeveloperKeys(options.developerKeys);
        std::unique_ptr<engine::InputRecorder> recorder;
        if (!options.recordFile.empty()) {
            recorder = std::make_unique<engine::InputRecorder>(frameTime);
            world.GetSubsystem<engine::InputSystem>()->SetRecorder(recorder.get());
        }

        const bool preview = !options.preview.empty();
        // A preview is a fresh install that never touches the player's progress: its preferences
        // live in a folder removed afterwards.
        std::string previewPrefs;
        if (preview && options.prefsDir.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "clearway-preview-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                fmt::print(stderr, "clearway: --preview: cannot make a folder for its preferences in {}\n",
                           std::filesystem::temp_directory_path().string());
                engine::Trace::Close();
                return 1;
            }
            previewPrefs = pattern;
        }
        struct RemoveFolder {
            const std::string& path;
            ~RemoveFolder() {
                if (!path.empty()) {
                    std::error_code ec;
                    std::filesystem::remove_all(path, ec);
                }
            }
        } removePreviewPrefs{previewPrefs};
        std::string prefsDir = !previewPrefs.empty()      ? previewPrefs
                               : options.prefsDir.empty() ? engine::DefaultPrefsDirectory()
                                                          : options.prefsDir;
        auto& prefs = world.AddSubsystem<engine::Preferences>(prefsDir);
        if (prefs.ReadOnly()) {
            if (prefs.ReadOnlyReason() == engine::LOCK_HELD) {
                fmt::print(stderr,
                           "clearway: the saved progress in '{}' is in use by another copy of the game; this "
                           "copy will not save\n",
                           prefsDir);
            } else {
                fmt::print(
                    stderr,
                    "clearway: the saved progress in '{}' cannot be locked ({}); this copy will not save\n",
                    prefsDir, prefs.ReadOnlyReason());
            }
            if (options.resetProgress) {
                fmt::print(stderr, "clearway: --reset-progress: nothing was cleared\n");
                engine::Trace::Close();
                return 1;
            }
        }
        if (options.resetProgress && !prefs.ResetKeepingCopy()) {
            fmt::print(stderr,
                       "clearway: --reset-progress: could not keep a copy of the saved progress; nothing was "
                       "cleared\n");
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

        // The window swaps device backends into the subsystems above, so the game behaves the same
        // with or without one.
        engine::SdlPresentation* presentation = nullptr;
        if (!options.headless) {
            presentation = &world.AddSubsystem<engine::SdlPresentation>(world);
            engine::PresentationSettings present;
            present.platform.width = options.width;
            present.platform.height = options.height;
            present.platform.gles = options.gles;
            // A replay keeps feeding the recorded input; a preview takes none.
            present.input = replay == nullptr && !preview;
            // A run with a frame limit is scripted: a focus change must not pause its game.
            present.reportFocus = options.frames < 0 && replay == nullptr && !preview;
            if (!presentation->Open(present, error)) {
                fmt::print(stderr, "clearway: {}\n", error);
                engine::Trace::Close();
                return 2;
            }
        }
        // Recorded sessions and headless proofs start every level as they were made: without the
        // fly-over, unless asked. A session being recorded leaves it out too, so that its replay
        // (which does not show it) repeats it.
        game::CMFlyOver::SetEnabled(options.flyOver ||
                                    (presentation && !replay && !preview && options.recordFile.empty()));
        // Last, so that its drawing hook runs after the window's.
        app::RunStats* stats = nullptr;
        if (!options.statsFile.empty()) {
            long expected = options.frames >= 0 ? options.frames
                            : replay            ? static_cast<long>(replay->FrameCount())
                                                : -1;
            stats = &world.AddSubsystem<app::RunStats>(expected);
            if (presentation) {
                stats->SetRenderStats(&presentation->Stats());
            }
        }
        if (replay && !presentation) {
            // Pointer positions are pixels of the screen they were recorded on: replay at that size.
            glm::ivec2 size = replay->NextScreenSize();
            engine::Screen::SetSize(size.x, size.y);
        } else if (replay && presentation) {
            // Version 1 files hold no size: they were made at the headless size, which NextScreenSize gives.
            glm::ivec2 recorded = replay->NextScreenSize();
            glm::ivec2 window = presentation->Platform().DrawableSize();
            // A window of the recorded shape takes the taps scaled (a 1080x1920 solution at 540x960).
            const bool sameShape = static_cast<long long>(recorded.x) * window.y ==
                                   static_cast<long long>(recorded.y) * window.x;
            if (recorded != window && sameShape) {
                scaledReplay->SetScale(glm::vec2(window) / glm::vec2(recorded));
            } else if (recorded != window) {
                engine::Log::Warning(fmt::format(
                    "{}: recorded at {}x{} pixels, replayed in a {}x{} window: pointer positions will not "
                    "match "
                    "(--size sets the window, of the recorded shape or size; --headless replays at the "
                    "recorded size)",
                    options.replayFile, recorded.x, recorded.y, window.x, window.y));
            }
        }

        if (!world.LoadBuildList()) {
            fmt::print(stderr, "clearway: cannot read the build list in '{}'\n", options.assetsDir);
            engine::Trace::Close();
            return 1;
        }
        int startScene = options.scene;
        if (preview) {
            startScene = app::ResolvePreviewScene(world, options.preview, error);
            if (startScene < 0) {
                fmt::print(stderr, "clearway: {}\n", error);
                engine::Trace::Close();
                return 2;
            }
        } else if (!options.sceneName.empty()) {
            startScene = -1;
            std::string names;
            for (size_t i = 0; i < world.BuildList().size(); ++i) {
                std::string name = app::SceneName(world.BuildList()[i]);
                names += (names.empty() ? "" : ", ") + name;
                if (name == options.sceneName && startScene < 0) {
                    startScene = static_cast<int>(i);
                }
            }
            if (startScene < 0) {
                fmt::print(stderr, "clearway: --scene {}: no scene of that name in the build list ({})\n",
                           options.sceneName, names);
                engine::Trace::Close();
                return 2;
            }
        }
        if (startScene >= static_cast<int>(world.BuildList().size())) {
            fmt::print(stderr, "clearway: --scene {} is not in the build list (0..{})\n", options.scene,
                       static_cast<int>(world.BuildList().size()) - 1);
            engine::Trace::Close();
            return 2;
        }
        if (stats) {
            stats->BeginInitialLoad();
        }
        if (!world.LoadSceneImmediate(startScene)) {
            fmt::print(stderr, "clearway: scene {} did not load: {}\n", startScene, world.LastLoadError());
            engine::Trace::Close();
            return 1;
        }
        bool loadFailed = false;

        long frames = 0;
        // A replay runs to its last frame unless --frames says otherwise.
        long limit = options.frames >= 0 ? options.frames
                     : replay            ? static_cast<long>(replay->FrameCount())
                                         : -1;
        if (preview && !replay) {
            // The level as the player sees it once started: the start screen's wait is stepped
            // through undrawn, then the frames asked for after the start, and one to draw it.
            presentation->SetDrawing(false);
            app::StartLevelForPreview(world, frameTime);
            limit = std::max(options.frames, 0L) + 1;
        }
        // Windowed play, recorded or not, runs on real frame time (the world clamps long frames); a
        // recording stores each frame's time and a replay steps by the recorded times, so it repeats
        // the session exactly, at any speed.
        // --fixed-step (and a preview) step by the fixed frame time instead, paced to the clock.
        bool realTime = presentation && !replay && !preview && !options.fixedStep;
        const bool paced = presentation && !replay && !preview && options.fixedStep;
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        bool pausedFrameRun = false;
        bool wasComplete = false;
        while (!g_quit && (limit < 0 || frames < limit)) {
            if (presentation) {
                presentation->PumpEvents();
                if (presentation->QuitRequested()) {
                    break;
                }
                // A run with a frame limit is scripted (tests, screenshots): it never waits for
                // focus, which a window under a bare X server may lose to another test's window.
                if (presentation->Paused() && limit < 0) {
                    // Game time stands still and audio is paused until the window is back; one
                    // frame still runs so that the game can show its pause panel.
                    if (!pausedFrameRun) {
                        pausedFrameRun = true;
                        if (stats) {
                            stats->BeginFrame(world.ActiveSceneIndex());
                        }
                        world.Frame(0.0);
                        if (stats) {
                            stats->EndFrame();
                        }
                        ++frames;
                    }
                    presentation->PresentLastFrame();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    last = Clock::now();
                    continue;
                }
            }
            if (presentation && (replay || preview) && !options.screenshotFile.empty() && limit > 0) {
                // Only the last frame's picture is wanted: software GL is slow at large sizes.
                presentation->SetDrawing(frames >= limit - 2);
            }
            if (paced && frames > 0) {
                std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(frameTime)));
            }
            Clock::time_point now = Clock::now();
            double dt = replay                   ? replay->NextFrameTime()
                        : realTime && frames > 0 ? std::chrono::duration<double>(now - last).count()
                                                 : frameTime;
            last = now;
            if (replay && !presentation) {
                glm::ivec2 size = replay->NextScreenSize();
                if (size.x != engine::Screen::Width() || size.y != engine::Screen::Height()) {
                    engine::Screen::SetSize(size.x, size.y); // the window was resized while recording
                }
            }
            if (stats) {
                stats->BeginFrame(world.ActiveSceneIndex());
            }
            world.Frame(dt);
            if (stats) {
                stats->EndFrame();
                // The moment a level is won, for proofs that compare runs (the exit is a later
                // level's first frames).
                const game::GameManager* manager = game::GameManager::Instance();
                const bool complete = manager && manager->IsLevelComplete();
                if (complete && !wasComplete) {
                    stats->RecordCompletion(world.ActiveSceneIndex(), frames + 1, world.StateHash());
                }
                wasComplete = complete;
            }
            ++frames;
            if (!world.LastLoadError().empty() && !loadFailed) {
                // The game stays in the scene it had; the run still reports the failure.
                fmt::print(stderr, "clearway: a scene did not load: {}\n", world.LastLoadError());
                loadFailed = true;
            }
            pausedFrameRun = false;
            if (engine::Application::QuitRequested()) {
                break; // the game's own quit (its pause panel)
            }
        }
        if (loadFailed) {
            exitCode = 1;
        }
        if (presentation && !options.screenshotFile.empty() &&
            !presentation->SaveScreenshot(options.screenshotFile, error)) {
            fmt::print(stderr, "clearway: {}\n", error);
            exitCode = 1;
        }
        prefs.Save();
        if (recorder && !recorder->Save(options.recordFile, error)) {
            fmt::print(stderr, "clearway: {}\n", error);
            exitCode = 1;
        }
        fmt::print("clearway: frames={} scene={} hash={:016x}\n", frames, world.ActiveSceneIndex(),
                   world.StateHash());
        if (stats && !stats->Write(options.statsFile, frames, world.StateHash(), error)) {
            fmt::print(stderr, "clearway: {}\n", error);
            exitCode = 1;
        }
    }
    engine::Trace::Close();
    return exitCode;
}
} // namespace

int main(int argc, char** argv) {
    // Nothing the command line or a file holds may end the program without a message.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        fmt::print(stderr, "clearway: {}\n", e.what());
    } catch (...) {
        fmt::print(stderr, "clearway: unexpected error\n");
    }
    engine::Trace::Close();
    return 2;
}
