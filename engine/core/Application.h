#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

/// The running program as game code sees it: whether its window has the player's attention, and
/// a way to ask for the program to end. The presentation backend reports focus; the frame loop of
/// the executable reads the quit request. Without a window the game always has focus.
class Application : public Subsystem {
public:
    /// The application of the current world, or null.
    static Application* Current();

    /// False while the window has lost focus or is minimised.
    static bool HasFocus();
    /// Asks the program to end after the current frame (the quit of a menu).
    static void RequestQuit();
    /// True once RequestQuit was called.
    static bool QuitRequested();

    /// Set by the presentation backend.
    void SetFocus(bool hasFocus) { _hasFocus = hasFocus; }
    bool Focused() const { return _hasFocus; }
    void SetQuitRequested(bool requested) { _quitRequested = requested; }
    bool Quitting() const { return _quitRequested; }

private:
    bool _hasFocus = true;
    bool _quitRequested = false;
};

} // namespace engine
