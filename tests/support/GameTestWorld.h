#pragma once

#include "engine/EngineSubsystems.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "support/TestWorld.h"

#include <glm/glm.hpp>

namespace testing_support {

/// A test world with every engine subsystem of the game, scripted input and a preference store in a
/// temporary folder.
class GameTestWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        auto scripted = std::make_unique<engine::ScriptedInputSource>();
        input = scripted.get();
        engine::EngineSubsystems::AddTo(*world, std::move(scripted));
        prefs = &world->AddSubsystem<engine::Preferences>(prefsDir.Path(), PrefsFiles());
    }
    /// The file layer under the store; a fixture may wrap it to make writes fail.
    virtual std::unique_ptr<engine::PrefsFileSystem> PrefsFiles() { return engine::PrefsFileSystem::Posix(); }
    /// Runs `frames` frames of `dt` seconds of game time each. A real frame is clamped to 0.1 s, so
    /// longer frames go through the time scale (restored afterwards).
    void StepGameTime(int frames, double dt) {
        double scale = world->Time().timeScale;
        world->MutableTime().timeScale = dt / engine::TimeState::MAX_DELTA;
        Step(frames, engine::TimeState::MAX_DELTA);
        world->MutableTime().timeScale = scale;
    }
    /// A press and release at `at` (screen pixels), a frame each.
    void Tap(glm::vec2 at) {
        input->SetPointer(at);
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    }
    /// A key pressed for a frame and released.
    void PressKey(engine::KeyCode key) {
        input->SetKey(key, true);
        Step();
        input->SetKey(key, false);
        Step();
    }
    /// Steps until `done` or `seconds` of game time at 60 frames a second have passed.
    template <class F> bool StepUntil(F done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    TempDir prefsDir;
    engine::ScriptedInputSource* input = nullptr;
    engine::Preferences* prefs = nullptr;
};

} // namespace testing_support
