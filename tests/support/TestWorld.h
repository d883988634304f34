#pragma once

#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testing_support {

/// A world stepped at a fixed frame time, with the log recorded instead of printed.
class TestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        _logScope = std::make_unique<engine::ScopedLogSink>(&logs);
        engine::World::Settings settings;
        settings.assetsDir = AssetsDir();
        world = std::make_unique<engine::World>(settings);
    }
    void TearDown() override {
        world.reset();
        _logScope.reset();
        engine::Log::SetConsoleEnabled(true);
    }
    /// The assets folder this fixture's world uses; override to point at a fixture folder.
    virtual std::string AssetsDir() const { return CLEARWAY_ASSETS_DIR; }

    /// Runs `frames` whole frames of `dt` seconds each.
    void Step(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            world->Frame(dt);
        }
    }
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        Step(frames, dt);
    }

    engine::RecordingLogSink logs;
    std::unique_ptr<engine::World> world;

private:
    std::unique_ptr<engine::ScopedLogSink> _logScope;
};

/// A fresh temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return _path; }
    /// Writes a file under the folder (creating sub-folders).
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;

private:
    std::string _path;
};

} // namespace testing_support
