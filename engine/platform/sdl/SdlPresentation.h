#pragma once

#include <functional>

#include "engine/core/Subsystem.h"
#include "engine/platform/sdl/SdlPlatform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlFont;
class World;
struct CameraView;
struct RenderStats;

/// How the presentation opens.
struct PresentationSettings {
    PlatformSettings platform;
    int msaaSamples = 4;      ///< clamped to what the driver offers (1 = off)
    int shadowMapSize = 2048; ///< texels per side
    bool audio = true;        ///< open the sound device (else the silent backend stays)
    bool haptics = true;      ///< use controller rumble when a controller is attached
    bool input = true;        ///< feed the input system from the window (off: a replay feeds it)
    /// Tell the game when the window loses focus (it pauses). Off for scripted runs, which must
    /// play out the same whichever window the X server gives the focus to.
    bool reportFocus = true;
};

/// The windowed presentation of a world: the SDL window and its input, the OpenGL renderer that
/// draws every camera, the UI canvases and the particles, SDL2_mixer audio and controller rumble.
/// The app adds it when not headless and calls PumpEvents before each World::Frame; the world then
/// draws through OnRender. Without it the game runs the same, silently and unseen.
class SdlPresentation : public Subsystem {
public:
    explicit SdlPresentation(World& world);
    ~SdlPresentation() override;

    /// The F1 overlay's text size in pixels for a screen of `width` × `height`: a 48th of the
    /// height (at least 14), made smaller (down to 8) until the widest of the `count` lines fits
    /// across the screen with its margins.
    static float OverlayTextSize(const GlFont& font, const char* const* lines, int count, int width,
                                 int height);

    /// Opens the window, the renderer, the font and (when asked) audio and haptics, and puts the
    /// device backends into the world's AudioSystem and HapticsSystem when it has them. False with
    /// the reason (no display: the message ends with what to do instead, `withoutWindow`). An audio device
    /// that will not open only logs one warning.
    bool Open(const PresentationSettings& settings, std::string& error);

    /// Handles window events and input. Call once before each frame (and while paused).
    void PumpEvents();
    /// The player closed the window.
    bool QuitRequested() const;
    /// The window lost focus or was minimised. Entering and leaving it pauses and resumes audio
    /// and stops rumble; the app stops calling World::Frame meanwhile.
    bool Paused() const;
    /// Shows the last frame again (while paused, so the window is not left blank).
    void PresentLastFrame();

    /// Writes the last drawn frame as a PNG.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    /// The last drawn frame, RGBA rows from the top (false before the first frame).
    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) const;
    /// The last frame's renderer counters.
    const RenderStats& Stats() const;
    /// Milliseconds of CPU time the last OnRender spent: gathering the scene, and in total.
    double GatherMilliseconds() const { return _gatherMs; }
    double RenderMilliseconds() const { return _renderMs; }
    /// CPU time of this thread in the last OnRender: our renderer and the GL driver's work on it
    /// (not the driver's own rasterizer threads).
    double RenderThreadCpuMilliseconds() const { return _renderCpuMs; }
    /// This thread's CPU time in the last OnRender's two steps of our renderer: turning the scene
    /// into draw items (gather) and issuing them (submit: every camera's passes and the canvases,
    /// the driver's front end for those calls included). The overlay, the multisample resolve,
    /// the copy to the window and the present are left out: they cost the same however the
    /// scene is drawn.
    double GatherCpuMilliseconds() const { return _gatherCpuMs; }
    double SubmitCpuMilliseconds() const { return _submitCpuMs; }
    /// Turns drawing off and on (the game runs the same either way); a replay that only wants the
    /// picture of its last frame skips drawing the frames before it.
    void SetDrawing(bool drawing) { _drawing = drawing; }
    /// The F1 debug overlay.
    bool OverlayVisible() const { return _overlay; }
    void SetOverlayVisible(bool visible) { _overlay = visible; }
    SdlPlatform& Platform();
    /// Runs after the game's frame is drawn and before it is shown: a tool's panels go on top.
    void SetAfterDraw(std::function<void()> draw) { _afterDraw = std::move(draw); }

    void OnRender() override;
    void OnScenesUnloaded() override;

private:
    struct Impl;
    void ApplyPause(bool paused);
    /// The overlay's outlines: trigger volumes (green) and path curves (magenta).
    void DrawDebugShapes(const CameraView& view);
    World& _world;
    std::unique_ptr<Impl> _impl;
    bool _overlay = false;
    bool _drawing = true;
    bool _pausedApplied = false;
    bool _reportFocus = true;
    double _gatherMs = 0.0;
    double _renderMs = 0.0;
    double _renderCpuMs = 0.0;
    double _gatherCpuMs = 0.0;
    double _submitCpuMs = 0.0;
    std::function<void()> _afterDraw;
};

} // namespace engine
