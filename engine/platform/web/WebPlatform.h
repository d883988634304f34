#pragma once

#include "engine/platform/web/WebInputTranslator.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

/// How the page's canvas is used.
struct WebPlatformSettings {
    std::string canvas = "#canvas"; ///< CSS selector of the canvas element
};

/// The browser side of the game: a canvas sized to its CSS box times the device pixel ratio, a
/// WebGL 2 context on it, and the page's touch, mouse, key and visibility events. The first finger
/// is the pointer and further fingers are ignored until it lifts; a press and its release that
/// arrive between the same two frames are kept apart (the release waits a frame), so a quick tap is
/// never lost. A hidden tab pauses the game, and so does a lost WebGL context (the browser took the
/// GPU away: a driver reset, or too many pages with contexts) until the browser gives it back.
class WebPlatform {
public:
    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    /// Creates the WebGL 2 context and starts listening. False with the reason (no WebGL 2).
    bool Open(const WebPlatformSettings& settings, std::string& error);
    void Close();

    /// Starts the frame's input: applies the events that arrived since the last frame.
    void PumpEvents();

    /// The tab is hidden or the context is lost (the game stands still, sound pauses).
    bool Paused() const { return _hidden || ContextLost(); }
    /// The browser took the WebGL context away; nothing drawn shows until it is restored. True
    /// from the moment the context is lost, before the page's event about it has arrived.
    bool ContextLost() const;
    /// The tab is hidden.
    bool Hidden() const { return _hidden; }
    /// True once after the browser restored a lost context: every GL object made before is gone,
    /// and the caller makes the context current again (RecreateContext) and rebuilds them.
    bool TakeRestored();
    /// A fresh handle on the canvas's restored context, with its extensions enabled again.
    bool RecreateContext(std::string& error);
    /// Canvas pixels per CSS pixel; 0 (the default) follows the device pixel ratio.
    void SetRenderScale(double scale);
    /// True on the frame in which the drawable size changed.
    bool Resized() const { return _resized; }
    /// The canvas in device pixels.
    glm::ivec2 DrawableSize() const { return _drawableSize; }
    /// The canvas in CSS pixels.
    glm::ivec2 CssSize() const { return _cssSize; }
    double DevicePixelRatio() const { return _pixelRatio; }
    const PlatformInputState& Input() const;
    const std::string& GlDescription() const { return _glDescription; }

    /// Queues an event for the next frame (the page's callbacks call this).
    void Push(const WebInputEvent& event);
    void SetHidden(bool hidden) { _hidden = hidden; }
    void SetContextLost(bool lost);

private:
    struct Impl;
    void QuerySize();
    bool CreateContext(std::string& error);
    std::unique_ptr<Impl> _impl;
    glm::ivec2 _drawableSize{1};
    glm::ivec2 _cssSize{1};
    double _pixelRatio = 1.0;
    bool _resized = false;
    bool _hidden = false;
    bool _contextLost = false;
    bool _restored = false;
    double _renderScale = 0.0;
    std::string _glDescription;
};

} // namespace engine
