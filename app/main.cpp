// clearway: the game's executable. Parses the command line, sets up the world and its services,
// and runs the frame loop.

#include "AppOptions.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsLocation.h"
#include "engine/trace/Trace.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fmt/core.h>
#include <thread>

namespace {

std::atomic<bool> g_quit{false};

void OnSignal(int) {
    g_quit = true;
}

bool IsInteger(const std::string& s) {
    if (s.empty() || s.size() > 11) {
        return false;
    }
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) {
        return false;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    long long v = std::stoll(s);
    return v >= INT32_MIN && v <= INT32_MAX;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        fmt::print(stderr, "clearway: {}\n", error);
        return 2;
    }
    const app::AppOptions& options = *parsed;
    if (options.help) {
        fmt::print("{}", app::HelpText());
        return 0;
    }
    if (!options.eventsFile.empty() && !engine::Trace::Open(options.eventsFile, error)) {
        fmt::print(stderr, "clearway: {}\n", error);
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int exitCode = 0;
    {
        engine::World::Settings settings;
        settings.assetsDir = options.assetsDir;
        engine::World world(settings);

        std::string prefsDir = options.prefsDir.empty() ? engine::DefaultPrefsDirectory() : options.prefsDir;
        auto& prefs = world.AddSubsystem<engine::Preferences>(prefsDir);
        if (options.resetProgress) {
            prefs.DeleteAll();
            prefs.Save();
        }
        for (auto& [key, value] : options.prefs) {
            if (IsInteger(value)) {
                prefs.SetInt(key, std::stoi(value));
            } else {
                prefs.SetString(key, value);
            }
        }
        prefs.Save();

        // Input, sound and vibration exist in every run; a window only swaps in device backends,
        // so the game behaves the same with or without one.
        if (!world.GetSubsystem<engine::InputSystem>()) {
            world.AddSubsystem<engine::InputSystem>();
        }
        if (!world.GetSubsystem<engine::AudioSystem>()) {
            world.AddSubsystem<engine::AudioSystem>();
        }
        if (!world.GetSubsystem<engine::HapticsSystem>()) {
            world.AddSubsystem<engine::HapticsSystem>();
        }
        engine::SdlPresentation* presentation = nullptr;
        if (!options.headless) {
            presentation = &world.AddSubsystem<engine::SdlPresentation>(world);
            engine::PresentationSettings present;
            present.platform.width = options.width;
            present.platform.height = options.height;
            present.platform.gles = options.gles;
            if (!presentation->Open(present, error)) {
                fmt::print(stderr, "clearway: {}\n", error);
                engine::Trace::Close();
                return 2;
            }
        } else if (!options.screenshotFile.empty()) {
            engine::Log::Warning("--screenshot needs a window; nothing is drawn with --headless");
        }

        if (!world.LoadBuildList()) {
            fmt::print(stderr, "clearway: cannot read the build list in '{}'\n", options.assetsDir);
            engine::Trace::Close();
            return 1;
        }
        if (options.scene >= static_cast<int>(world.BuildList().size())) {
            fmt::print(stderr, "clearway: --scene {} is not in the build list (0..{})\n", options.scene,
                       static_cast<int>(world.BuildList().size()) - 1);
            engine::Trace::Close();
            return 2;
        }
        world.LoadSceneImmediate(options.scene);

        using Clock = std::chrono::steady_clock;
        long frames = 0;
        Clock::time_point last = Clock::now();
        while (!g_quit && (options.frames < 0 || frames < options.frames)) {
            if (!presentation) {
                world.Frame(options.frameTime);
                ++frames;
                continue;
            }
            presentation->PumpEvents();
            if (presentation->QuitRequested()) {
                break;
            }
            if (presentation->Paused()) {
                // Game time stands still and audio is paused until the window is back.
                presentation->PresentLastFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                last = Clock::now();
                continue;
            }
            Clock::time_point now = Clock::now();
            // Real frame time (the world clamps long frames); the first frame has none yet.
            double dt = frames == 0 ? options.frameTime : std::chrono::duration<double>(now - last).count();
            last = now;
            world.Frame(dt);
            ++frames;
        }
        if (presentation && !options.screenshotFile.empty()) {
            if (!presentation->SaveScreenshot(options.screenshotFile, error)) {
                fmt::print(stderr, "clearway: {}\n", error);
                exitCode = 1;
            }
        }
        prefs.Save();
        fmt::print("clearway: frames={} scene={} hash={:016x}\n", frames, world.ActiveSceneIndex(),
                   world.StateHash());
    }
    engine::Trace::Close();
    return exitCode;
}
