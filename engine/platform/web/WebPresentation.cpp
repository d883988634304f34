/*
 * Ties the browser platform and the scene renderer to a World. Open brings up the platform and
 * then the renderer, and either failure ends it; input, sound and haptics are then attached to the
 * subsystems that exist and are enabled in the settings. In each frame PumpEvents passes on size
 * and pause changes, and OnRender gathers the scene and draws it at the platform's current size.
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
#include "engine/render/gl/GlSceneRenderer.h"

#include <emscripten/emscripten.h>
#include <fmt/core.h>

namespace engine {

// Members are destroyed in reverse order, so the renderer goes before the platform that owns its
// WebGL context. Keep the platform declared first.
struct WebPresentation::Impl {
    WebPlatform platform;
    GlSceneRenderer scene;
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
    return _impl->scene.Renderer().Stats();
}

bool WebPresentation::Open(const WebPresentationSettings& settings, std::string& error) {
    if (!_impl->platform.Open(settings.platform, error)) {
        return false;
    }
    // Needs the context that the platform has just made current. If it fails, the platform is
    // closed again, so a failed Open leaves no callbacks behind.
    if (!_impl->scene.Init(true, settings.msaaSamples, settings.shadowMapSize, error)) {
        _impl->platform.Close();
        return false;
    }
    _impl->opened = true;
    glm::ivec2 size = _impl->platform.DrawableSize();
    // Set here because the platform does not report its first size as a resize.
    Screen::SetSize(size.x, size.y);

    if (auto* input = _world.GetSubsystem<InputSystem>(); input && settings.input) {
        // The source holds a reference to the platform inside Impl, so it must not be sampled
        // after this presentation is destroyed.
        input->SetSource(std::make_unique<WebInputSource>(_impl->platform));
    }
    if (auto* audio = _world.GetSubsystem<AudioSystem>(); audio && settings.audio) {
        auto backend = std::make_unique<OpenAlAudioBackend>();
        std::string audioError;
        // The backend is handed over only once its device is open. On failure the audio system
        // keeps the backend it had, and Open still succeeds.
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

void WebPresentation::PumpEvents() {
    WebPlatform& p = _impl->platform;
    p.PumpEvents();
    if (p.Resized()) {
        glm::ivec2 size = p.DrawableSize();
        Screen::SetSize(size.x, size.y);
    }
    // Compares with the last state applied, so the subsystems are told once per change and not in
    // every frame.
    if (p.Paused() != _pausedApplied) {
        ApplyPause(p.Paused());
    }
}

void WebPresentation::ApplyPause(bool paused) {
    _pausedApplied = paused;
    if (auto* audio = _world.GetSubsystem<AudioSystem>()) {
        audio->SetFocusLost(paused);
    }
    if (auto* app = _world.GetSubsystem<Application>()) {
        app->SetFocus(!paused);
    }
    // Only pausing touches the haptics: it cuts off a running pulse, and resuming has nothing to
    // restart.
    if (auto* haptics = _world.GetSubsystem<HapticsSystem>(); haptics && paused) {
        haptics->Backend().StopAll();
    }
}

void WebPresentation::OnScenesUnloaded() {
    _impl->scene.ReleaseUnused(true);
}

void WebPresentation::OnRender() {
    if (!_impl->opened) {
        return;
    }
    double start = emscripten_get_now();
    GlSceneRenderer& scene = _impl->scene;
    GlRenderer& renderer = scene.Renderer();
    // Collects from the world before the cameras and canvases are drawn.
    scene.Gather(_world);

    glm::ivec2 size = _impl->platform.DrawableSize();
    renderer.BeginFrame(size, static_cast<float>(_world.Time().time));
    scene.DrawCameras(Camera::Main());
    // Canvases are drawn after the cameras, inside the same renderer frame.
    scene.DrawCanvases(_world);
    renderer.EndFrame(size);
    // The browser shows the canvas when this animation frame returns.
    _renderMs = emscripten_get_now() - start;
}

} // namespace engine
