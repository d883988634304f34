#pragma once

#include "engine/platform/sdl/PlatformInput.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

/// How the window and its OpenGL context are made.
struct PlatformSettings {
    int width = 540;     ///< window width in window units (portrait by default)
    int height = 960;    ///< window height in window units
    bool gles = false;   ///< an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    bool vsync = true;   ///< wait for the display between frames
    bool hidden = false; ///< create the window hidden (tests and benchmarks)
    std::string title = "Clearway";
    /// What the program can do instead when no window opens; ends every such error message.
    std::string withoutWindow = "run with --headless to play without a window";
};

/// The SDL2 window, its OpenGL context and the event pump. Focus loss and minimising pause the
/// game, restoring resumes it; closing the window asks to quit (Escape and Back are keys the game
/// reads: they open its pause panel).
class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    /// Opens the window and a current GL context. False, with `error` saying why (no display: the
    /// message ends with `withoutWindow`; an OpenGL older than 3.3: the version found).
    bool Open(const PlatformSettings& settings, std::string& error);
    /// Closes the window and its context (also done by the destructor).
    void Close();
    bool IsOpen() const;

    /// Starts the frame's input and handles every waiting event.
    void PumpEvents();
    /// Shows the frame drawn into the window's back buffer.
    void Present();

    /// The window was closed.
    bool QuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }
    /// The window lost focus or is minimised (the app stops game time and silences audio).
    bool Paused() const { return _focusLost || _minimised; }
    /// True on the frame in which the drawable size changed.
    bool Resized() const { return _resized; }

    /// The size of the GL drawable in pixels (the viewport; larger than the window on HiDPI).
    glm::ivec2 DrawableSize() const { return _drawableSize; }
    /// The size of the window in window units.
    glm::ivec2 WindowSize() const { return _windowSize; }
    /// This frame's input.
    const PlatformInputState& Input() const;
    /// True when the context is OpenGL ES.
    bool IsGles() const { return _gles; }
    /// The GL_VERSION and GL_RENDERER strings of the context.
    const std::string& GlDescription() const { return _glDescription; }

    /// The SDL_Window and SDL_GLContext, for a tool that draws its own panels over the game.
    void* NativeWindow() const;
    void* NativeGlContext() const;
    /// Sees every SDL_Event first (passed as a pointer to it); returning true keeps the event
    /// from the game's input (a click on a tool's panel is not a tap in the level).
    void SetEventHook(std::function<bool(const void* sdlEvent)> hook) { _eventHook = std::move(hook); }

private:
    struct Impl;
    void QuerySizes();
    std::unique_ptr<Impl> _impl;
    glm::ivec2 _drawableSize{0};
    glm::ivec2 _windowSize{0};
    bool _quitRequested = false;
    bool _focusLost = false;
    bool _minimised = false;
    bool _resized = false;
    bool _gles = false;
    std::string _glDescription;
    std::function<bool(const void*)> _eventHook;
};

} // namespace engine
