/*
 * Drives a world's input from test code. Each pointer helper sets the scripted state before it
 * steps, so the frame it runs already sees the new position and button.
 */
#pragma once

#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "support/TestWorld.h"

#include <memory>

namespace testing_support {

/// A TestWorld with an input system fed by a scripted source, and pointer helpers that each run
/// one frame.
class InputTestWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Screen state is static and outlives a world, so it is reset both before and after each
        // test.
        engine::Screen::Reset();
        auto source = std::make_unique<engine::ScriptedInputSource>();
        // Taken before the move gives the source away; the pointer must not be used once the world
        // is gone.
        script = source.get();
        input = &world->AddSubsystem<engine::InputSystem>(std::move(source));
        world->CreateScene("T");
    }
    void TearDown() override {
        TestWorld::TearDown();
        engine::Screen::Reset();
    }
    void PointerDown(glm::vec2 p) {
        script->SetPointer(p);
        script->SetButton(0, true);
        Step();
    }
    void PointerMove(glm::vec2 p) {
        script->SetPointer(p);
        Step();
    }
    void PointerUp(glm::vec2 p) {
        script->SetPointer(p);
        script->SetButton(0, false);
        Step();
    }
    // Press and release take one frame each; set within a single frame, the release would
    // overwrite the press before any frame read it.
    void Tap(glm::vec2 p) {
        PointerDown(p);
        PointerUp(p);
    }

    engine::ScriptedInputSource* script = nullptr;
    engine::InputSystem* input = nullptr;
};

} // namespace testing_support
