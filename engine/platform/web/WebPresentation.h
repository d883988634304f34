#pragma once

#include "engine/core/Subsystem.h"
#include "engine/platform/web/WebPlatform.h"

#include <memory>
#include <string>

namespace engine {

class World;
struct RenderStats;

/// How the web presentation opens.
struct WebPresentationSettings {
    WebPlatformSettings platform;
    int msaaSamples = 4;      ///< clamped to what the browser offers (1 = off); the most used
    int shadowMapSize = 2048; ///< texels per side; the most used
    /// Canvas pixels per CSS pixel: 0 chooses it from the device pixel ratio and the frame times
    /// (WebRenderScale), a number pins it (and keeps full multisampling and shadows).
    double renderScale = 0.0;
    bool audio = true;   ///< open Web Audio (else the silent backend stays)
    bool haptics = true; ///< vibrate through the browser where it can
    bool input = true;   ///< feed the input system from the page (off: a replay feeds it)
};

/// The presentation of a world in a web page: the canvas and its input, the OpenGL renderer on
/// WebGL 2 (the GLES 3 shader path), OpenAL audio on Web Audio and the browser's vibration. The
/// page's main loop calls PumpEvents before each World::Frame; the world draws through OnRender.
/// A lost context pauses the game; once the browser restores it, the renderer is made anew (its
/// shaders, buffers and framebuffers, and the meshes and textures again from the loaded assets),
/// as it is when the render scale steps down.
class WebPresentation : public Subsystem {
public:
    explicit WebPresentation(World& world);
    ~WebPresentation() override;

    /// Opens the context, the renderer and the font, and puts the device backends into the world's
    /// input, audio and haptics systems. False with the reason (no WebGL 2).
    bool Open(const WebPresentationSettings& settings, std::string& error);
    /// Handles the page's events. Call once before each frame.
    void PumpEvents();
    /// The tab is hidden: the app stops calling World::Frame, sound is paused, vibration stopped.
    bool Paused() const;

    const RenderStats& Stats() const;
    /// Milliseconds the last OnRender took (our renderer and the WebGL calls it made).
    double RenderMilliseconds() const { return _renderMs; }
    /// Canvas pixels per CSS pixel, multisampling and shadow map size now.
    double RenderScale() const;
    int MsaaSamples() const;
    int ShadowMapSize() const;
    /// Times the renderer was made anew (a restored context, a step of the render scale).
    int Rebuilds() const { return _rebuilds; }
    WebPlatform& Platform();

    void OnRender() override;
    void OnScenesUnloaded() override;

private:
    struct Impl;
    void ApplyPause(bool paused);
    bool Rebuild(std::string& error);
    World& _world;
    std::unique_ptr<Impl> _impl;
    bool _pausedApplied = false;
    bool _focusLostApplied = false;
    double _renderMs = 0.0;
    double _lastRenderStart = 0.0;
    int _rebuilds = 0;
};

} // namespace engine
