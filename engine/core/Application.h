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
    /// Whether developer shortcuts (score keys and the like) answer. On in development builds, off
    /// in release builds unless the executable is asked for them; without an application, the
    /// build's default.
    static bool DeveloperKeys();

    /// Set by the presentation backend.
    void SetFocus(bool hasFocus) { _hasFocus = hasFocus; }
    bool Focused() const { return _hasFocus; }
    void SetQuitRequested(bool requested) { _quitRequested = requested; }
    bool Quitting() const { return _quitRequested; }
    void SetDeveloperKeys(bool enabled) { _developerKeys = enabled; }
    /// The build's default for DeveloperKeys.
    static constexpr bool DeveloperBuild() {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }

private:
    bool _hasFocus = true;
    bool _quitRequested = false;
    bool _developerKeys = DeveloperBuild();
};

} // namespace engine
