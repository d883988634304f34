/*
 * Runs a world inside a web page: it opens the canvas and renderer, hands the browser's input,
 * sound and vibration to the world's systems, and draws each frame. PumpEvents comes before the
 * world's frame and deals with a lost or restored context, resizes and pauses; OnRender then draws
 * and times the gap between frames. When those gaps stay too long, the quality steps down and the
 * renderer is remade, the same path a restored context takes. The scene is null between a loss and
 * the rebuild, so code that uses it checks first.
 */
#include "engine/platform/web/WebPresentation.h"

#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/platform/web/OpenAlAudioBackend.h"
#include "engine/platform/web/VibrationHapticsBackend.h"
#include "engine/platform/web/WebInputSource.h"
#include "engine/platform/web/WebRenderScale.h"
#include "engine/render/gl/GlSceneRenderer.h"

#include <emscripten/emscripten.h>
#include <fmt/core.h>

namespace engine {

// Members are destroyed in reverse order, so `scene` goes while the context owned by `platform`
// still exists; keep `platform` declared first. `opened` falls back to false when the renderer
// cannot be remade, which ends drawing and further restore attempts.
struct WebPresentation::Impl {
    WebPlatform platform;
    std::unique_ptr<GlSceneRenderer> scene = std::make_unique<GlSceneRenderer>();
    WebPresentationSettings settings;
    WebRenderScale scale{1.0};
    bool opened = false;
};

WebPresentation::WebPresentation(World& world) : _world(world), _impl(std::make_unique<Impl>()) {}

WebPresentation::~WebPresentation() = default;

WebPlatform& WebPresentation::Platform() {
    return _impl->platform;
}
bool WebPresentation::Paused() const {
    return _impl->platform.Paused();
}
const RenderStats& WebPresentation::Stats() const {
    // Gives callers a valid reference while the scene is gone.
    static const RenderStats none{};
    return _impl->scene ? _impl->scene->Renderer().Stats() : none;
}
double WebPresentation::RenderScale() const {
    return _impl->scale.Scale();
}
// The setting is an upper limit on the quality level's choice: a setting of 4 at a level of 2
// gives 2, and a setting of 1 stays 1.
int WebPresentation::MsaaSamples() const {
    return std::min(_impl->settings.msaaSamples, _impl->scale.MsaaSamples());
}
int WebPresentation::ShadowMapSize() const {
    return std::min(_impl->settings.shadowMapSize, _impl->scale.ShadowMapSize());
}

bool WebPresentation::Open(const WebPresentationSettings& settings, std::string& error) {
    _impl->settings = settings;
    if (!_impl->platform.Open(settings.platform, error)) {
        return false;
    }
    // The pixel ratio is known only once the platform is open. With a ratio of 3 and no fixed
    // scale the first level gives 2.0, so a canvas 400 CSS pixels wide becomes 800 pixels wide.
    _impl->scale = WebRenderScale(_impl->platform.DevicePixelRatio(), settings.renderScale);
    _impl->platform.SetRenderScale(_impl->scale.Scale());
    if (!_impl->scene->Init(true, MsaaSamples(), ShadowMapSize(), error)) {
        _impl->platform.Close();
        return false;
    }
    _impl->opened = true;
    glm::ivec2 size = _impl->platform.DrawableSize();
    // Set directly, because the next PumpEvents clears the resize flag before it measures again
    // and would not report this size.
    Screen::SetSize(size.x, size.y);

    if (auto* input = _world.GetSubsystem<InputSystem>(); input && settings.input) {
        input->SetSource(std::make_unique<WebInputSource>(_impl->platform));
    }
    if (auto* audio = _world.GetSubsystem<AudioSystem>(); audio && settings.audio) {
        auto backend = std::make_unique<OpenAlAudioBackend>();
        std::string audioError;
        // Missing sound is not a failure of Open: the backend is installed only once it has
        // opened, and otherwise the audio system keeps the one it had.
        if (backend->Open(audioError)) {
            audio->SetBackend(std::move(backend));
        } else {
            Log::Warning(fmt::format("{}: the game runs without sound", audioError));
        }
    }
    if (auto* haptics = _world.GetSubsystem<HapticsSystem>();
        haptics && settings.haptics && VibrationHapticsBackend::Supported()) {
        haptics->SetBackend(std::make_unique<VibrationHapticsBackend>());
    }
    return true;
}

bool WebPresentation::Rebuild(std::string& error) {
    // Deleted before the new ones are made, so that the GL names are free again.
    _impl->scene.reset();
    // Init reads the sample count and shadow size from the current quality level, so a step down
    // must be made before calling this. If Init fails, the scene is non-null but unusable, and the
    // caller has to stop drawing or wait for a restore.
    _impl->scene = std::make_unique<GlSceneRenderer>();
    ++_rebuilds;
    return _impl->scene->Init(true, MsaaSamples(), ShadowMapSize(), error);
}

void WebPresentation::PumpEvents() {
    WebPlatform& p = _impl->platform;
    p.PumpEvents();
    if (p.ContextLost() && _impl->scene) {
        // Let go of the dead objects now: a lost context ignores the calls, a restored one would
        // answer each with an error.
        _impl->scene.reset();
    }
    if (_impl->opened && p.TakeRestored()) {
        std::string error;
        // The order matters: the renderer's GL calls need the new context to be current, so
        // Rebuild runs only after RecreateContext succeeds.
        if (!p.RecreateContext(error) || !Rebuild(error)) {
            Log::Error(fmt::format("the graphics could not be restored: {}", error));
            _impl->opened = false;
        } else {
            Log::Info("the WebGL context was restored: the renderer was made anew");
        }
        // Zero makes the next OnRender start timing afresh, so the time without a context is not
        // counted as a slow frame.
        _lastRenderStart = 0.0;
    }
    if (p.Resized()) {
        glm::ivec2 size = p.DrawableSize();
        Screen::SetSize(size.x, size.y);
    }
    // Compared with the state last applied, so the systems hear of a pause once when it begins and
    // once when it ends.
    if (p.Paused() != _pausedApplied) {
        ApplyPause(p.Paused());
    }
    if (p.Hidden() != _focusLostApplied) {
        // Only a hidden tab is the player going away (the game shows its pause panel); a lost
        // context just holds the game where it is until the picture is back.
        _focusLostApplied = p.Hidden();
        if (auto* app = _world.GetSubsystem<Application>()) {
            app->SetFocus(!_focusLostApplied);
        }
    }
}

void WebPresentation::ApplyPause(bool paused) {
    _pausedApplied = paused;
    if (auto* audio = _world.GetSubsystem<AudioSystem>()) {
        audio->SetFocusLost(paused);
    }
    // Vibration is only stopped, never resumed: a pulse cut short by the pause is not played
    // again.
    if (auto* haptics = _world.GetSubsystem<HapticsSystem>(); haptics && paused) {
        haptics->Backend().StopAll();
    }
}

void WebPresentation::OnScenesUnloaded() {
    if (_impl->scene) {
        _impl->scene->ReleaseUnused(true);
    }
}

void WebPresentation::OnRender() {
    if (!_impl->opened || !_impl->scene || _impl->platform.ContextLost()) {
        return;
    }
    // Serves both as the mark for the gap between frames and as the base of `_renderMs`, so a
    // rebuild below counts towards this frame's render time.
    double start = emscripten_get_now();
    if (_impl->platform.Paused()) {
        _lastRenderStart = 0.0; // the time away is not a slow frame
    } else if (_lastRenderStart > 0.0 && _impl->scale.AddFrame(start - _lastRenderStart)) {
        std::string error;
        _impl->platform.SetRenderScale(_impl->scale.Scale());
        // The canvas has changed size in the middle of a frame, and the resize flag will be
        // cleared before PumpEvents looks at it, so Screen is updated here.
        glm::ivec2 resized = _impl->platform.DrawableSize();
        Screen::SetSize(resized.x, resized.y);
        if (!Rebuild(error)) {
            if (!_impl->platform.ContextLost()) {
                Log::Error(fmt::format("the renderer could not be made at a lower quality: {}", error));
                _impl->opened = false;
            } // else lost meanwhile: the restore makes it anew
            return;
        }
        Log::Info(fmt::format("render scale {:.2f}, {}x multisampling, {} shadow map: frames were slow",
                              _impl->scale.Scale(), MsaaSamples(), ShadowMapSize()));
    }
    // After a step down the rebuild's cost falls into the next gap, which is among those the scale
    // ignores after a change.
    _lastRenderStart = start;
    GlSceneRenderer& scene = *_impl->scene;
    GlRenderer& renderer = scene.Renderer();
    scene.Gather(_world);

    // Read after a possible step down, so the frame is drawn at the size the canvas has now.
    glm::ivec2 size = _impl->platform.DrawableSize();
    renderer.BeginFrame(size, static_cast<float>(_world.Time().time));
    scene.DrawCameras(Camera::Main());
    scene.DrawCanvases(_world);
    renderer.EndFrame(size);
    // The browser shows the canvas when this animation frame returns.
    _renderMs = emscripten_get_now() - start;
}

} // namespace engine
