/*
 * Connects a world's systems to the SDL window, sound, rumble and the GL renderer. Open creates
 * the window and renderer first, then gives the input, audio and haptics systems their devices
 * where both the settings and the world ask for them. Before each frame PumpEvents carries size
 * and pause changes into the engine; OnRender then gathers the scene, draws cameras and canvases,
 * adds the optional overlay and presents. The timings OnRender stores are read back through the
 * getters and the overlay. Drawing and presenting do nothing until Open has succeeded.
 */
#include "engine/platform/sdl/SdlPresentation.h"

#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/sdl/MixerAudioBackend.h"
#include "engine/platform/sdl/RumbleHapticsBackend.h"
#include "engine/platform/sdl/SdlInputSource.h"
#include "engine/render/gl/GlSceneRenderer.h"
#include "engine/spline/SplinePath.h"

#include <SDL_scancode.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/core.h>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {
// Pixels kept free at the screen edge. The text size and the row positions both use it, so a line
// that was sized to fit also fits where it is placed.
constexpr float OVERLAY_MARGIN = 8.0f;
}

namespace {

using Clock = std::chrono::steady_clock;

// Counts only time this thread spent on a CPU, so waiting and other threads' work are left out.
// Seconds and nanoseconds are joined into milliseconds: 2 s and 500000 ns give 2000.5.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Elapsed wall time, waits included, on the steady clock, which does not jump when the system time
// is changed.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

struct SdlPresentation::Impl {
    SdlPlatform platform;
    GlSceneRenderer scene;
    // Both point lists hold pairs, two points per line segment. They live here so that clearing
    // them each frame keeps their memory for the next one.
    std::vector<glm::vec3> lines;
    std::vector<glm::vec3> triggerLines;
    // Time from the start of one drawn frame to the start of the next, not the cost of drawing it.
    double frameMs = 0.0;
    Clock::time_point lastFrame = Clock::now();
    // Set once both the window and the renderer are up; the drawing methods return early while it
    // is false.
    bool opened = false;
};

SdlPresentation::SdlPresentation(World& world) : _world(world), _impl(std::make_unique<Impl>()) {}

// The device backends handed to the world's systems own their devices and stay valid after the
// window closes; the input source reads the platform, but the world that owns both runs no frame
// while it is being destroyed.
SdlPresentation::~SdlPresentation() = default;

SdlPlatform& SdlPresentation::Platform() {
    return _impl->platform;
}
bool SdlPresentation::QuitRequested() const {
    return _impl->platform.QuitRequested();
}
bool SdlPresentation::Paused() const {
    return _impl->platform.Paused();
}
const RenderStats& SdlPresentation::Stats() const {
    return _impl->scene.Renderer().Stats();
}

// Only the window and the renderer can make this fail. Sound is optional, and a system missing
// from the world is skipped.
bool SdlPresentation::Open(const PresentationSettings& settings, std::string& error) {
    if (!_impl->platform.Open(settings.platform, error)) {
        return false;
    }
    // The renderer needs the context the platform has just made, and must know whether it is
    // OpenGL ES. If it fails, the window is closed again so that a false result leaves none open.
    if (!_impl->scene.Init(_impl->platform.IsGles(), settings.msaaSamples, settings.shadowMapSize, error)) {
        _impl->platform.Close();
        return false;
    }
    _impl->opened = true;
    _reportFocus = settings.reportFocus;
    // Sets the size now because PumpEvents passes it on only when it changes.
    glm::ivec2 size = _impl->platform.DrawableSize();
    Screen::SetSize(size.x, size.y);

    if (auto* input = _world.GetSubsystem<InputSystem>(); input && settings.input) {
        input->SetSource(std::make_unique<SdlInputSource>(_impl->platform));
    }
    if (auto* audio = _world.GetSubsystem<AudioSystem>(); audio && settings.audio) {
        auto mixer = std::make_unique<MixerAudio>();
        std::string audioError;
        // The backend is replaced only after the device has opened, so on failure the audio system
        // keeps the one it had.
        if (mixer->Open(audioError)) {
            audio->SetBackend(std::make_unique<MixerAudioBackend>(std::move(mixer)));
        } else {
            Log::Warning(fmt::format("{}: the game runs without sound", audioError));
        }
    }
    if (auto* haptics = _world.GetSubsystem<HapticsSystem>(); haptics && settings.haptics) {
        haptics->SetBackend(std::make_unique<RumbleHapticsBackend>());
    }
    // Restarts the frame clock, so the first frame time does not include the setup above.
    _impl->lastFrame = Clock::now();
    return true;
}

// The platform must handle its events first: the resize flag, the key state and the pause state
// read below all come from that call.
void SdlPresentation::PumpEvents() {
    SdlPlatform& p = _impl->platform;
    p.PumpEvents();
    if (p.Resized()) {
        glm::ivec2 size = p.DrawableSize();
        Screen::SetSize(size.x, size.y);
    }
    if (p.Input().KeyPressed(SDL_SCANCODE_F1)) {
        _overlay = !_overlay;
    }
    // Acts only when the state changes. Focus loss followed by minimising is still one pause, and
    // the resume comes once both have ended.
    if (p.Paused() != _pausedApplied) {
        ApplyPause(p.Paused());
    }
}

// Records the new state first, then tells each system that exists. Audio follows every change,
// whatever the focus setting says.
void SdlPresentation::ApplyPause(bool paused) {
    _pausedApplied = paused;
    if (auto* audio = _world.GetSubsystem<AudioSystem>()) {
        audio->SetFocusLost(paused);
    }
    // With focus reporting off the game is not told, while audio and rumble still react.
    if (auto* app = _world.GetSubsystem<Application>(); app && _reportFocus) {
        app->SetFocus(!paused);
    }
    // Rumble is only stopped on entering a pause; nothing restarts it on leaving.
    if (auto* haptics = _world.GetSubsystem<HapticsSystem>(); haptics && paused) {
        haptics->Backend().StopAll();
    }
}

void SdlPresentation::PresentLastFrame() {
    if (!_impl->opened) {
        return;
    }
    // Ends the frame again without drawing the scene, using the present drawable size, which may
    // have changed since that frame was drawn.
    _impl->scene.Renderer().EndFrame(_impl->platform.DrawableSize());
    _impl->platform.Present();
}

bool SdlPresentation::SaveScreenshot(const std::string& path, std::string& error) const {
    return _impl->scene.Renderer().SaveScreenshot(path, error);
}

// Collects line segments in world space from the active objects' enabled components, then draws
// them in two calls, one per colour.
void SdlPresentation::DrawDebugShapes(const CameraView& view) {
    std::vector<glm::vec3>& paths = _impl->lines;
    std::vector<glm::vec3>& triggers = _impl->triggerLines;
    paths.clear();
    triggers.clear();
    _world.ForEachObject([&](GameObject& object) {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        const glm::mat4& m = object.GetTransform().LocalToWorldMatrix();
        for (const auto& c : object.Components()) {
            if (!c->Enabled()) {
                continue;
            }
            if (auto* path = dynamic_cast<SplinePath*>(c.get()); path && path->Length() > 0.0f) {
                // Cuts the curve into 64 pieces of equal distance, not equal parameter: a path 32
                // units long gives segments of 0.5. Neighbouring segments share a point, since the
                // list holds separate pairs.
                constexpr int STEPS = 64;
                float length = path->Length();
                for (int i = 0; i < STEPS; ++i) {
                    paths.push_back(path->GetPointAtDistance(length * i / STEPS, PathEndMode::Stop));
                    paths.push_back(path->GetPointAtDistance(length * (i + 1) / STEPS, PathEndMode::Stop));
                }
            } else if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->IsTrigger()) {
                glm::vec3 h = box->Size() * 0.5f;
                for (int e = 0; e < 12; ++e) {
                    // The 12 edges: 4 along each axis.
                    int axis = e / 4, k = e % 4;
                    // The edge runs from -h to +h along its axis, while the two bits of k choose
                    // the sides on the other axes. For e = 6, axis is 1 and k is 2, so the edge
                    // runs along y at z = -h.z and x = +h.x.
                    glm::vec3 a(0.0f), b(0.0f);
                    int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    a[axis] = -h[axis];
                    b[axis] = h[axis];
                    a[u] = b[u] = (k & 1) ? h[u] : -h[u];
                    a[v] = b[v] = (k & 2) ? h[v] : -h[v];
                    // The centre is added before the matrix is applied, so the outline turns,
                    // scales and moves with the object.
                    triggers.push_back(glm::vec3(m * glm::vec4(box->Center() + a, 1.0f)));
                    triggers.push_back(glm::vec3(m * glm::vec4(box->Center() + b, 1.0f)));
                }
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(c.get()); sphere && sphere->IsTrigger()) {
                // Three circles, one around each local axis, in steps of 15 degrees. The radius
                // goes through the object's matrix too, so an uneven scale shows as ellipses.
                constexpr int SEGMENTS = 24;
                for (int axis = 0; axis < 3; ++axis) {
                    for (int i = 0; i < SEGMENTS; ++i) {
                        float a0 = glm::two_pi<float>() * i / SEGMENTS,
                              a1 = glm::two_pi<float>() * (i + 1) / SEGMENTS;
                        glm::vec3 p0(0.0f), p1(0.0f);
                        p0[(axis + 1) % 3] = std::cos(a0) * sphere->Radius();
                        p0[(axis + 2) % 3] = std::sin(a0) * sphere->Radius();
                        p1[(axis + 1) % 3] = std::cos(a1) * sphere->Radius();
                        p1[(axis + 2) % 3] = std::sin(a1) * sphere->Radius();
                        triggers.push_back(glm::vec3(m * glm::vec4(sphere->Center() + p0, 1.0f)));
                        triggers.push_back(glm::vec3(m * glm::vec4(sphere->Center() + p1, 1.0f)));
                    }
                }
            }
        }
    });
    GlRenderer& renderer = _impl->scene.Renderer();
    renderer.RenderLines(view, paths, glm::vec4(1.0f, 0.2f, 0.9f, 1.0f));
    renderer.RenderLines(view, triggers, glm::vec4(0.2f, 1.0f, 0.4f, 1.0f));
}

bool SdlPresentation::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) const {
    return _impl->scene.Renderer().ReadPixels(rgba, size);
}

void SdlPresentation::OnScenesUnloaded() {
    _impl->scene.ReleaseUnused(true);
}

// Measures and draws one frame. Gathering comes before the cameras and canvases, and the overlay
// after them so that it lies on top.
void SdlPresentation::OnRender() {
    if (!_impl->opened || !_drawing) {
        return;
    }
    Clock::time_point start = Clock::now();
    double cpuStart = ThreadCpuMilliseconds();
    // Frames skipped above do not touch the clock, so the first one drawn after a gap reports the
    // whole gap.
    _impl->frameMs = std::chrono::duration<double, std::milli>(start - _impl->lastFrame).count();
    _impl->lastFrame = start;

    GlSceneRenderer& scene = _impl->scene;
    GlRenderer& renderer = scene.Renderer();
    scene.Gather(_world);
    _gatherMs = MillisecondsSince(start);
    const double cpuGathered = ThreadCpuMilliseconds();
    _gatherCpuMs = cpuGathered - cpuStart;

    glm::ivec2 size = _impl->platform.DrawableSize();
    renderer.BeginFrame(size, static_cast<float>(_world.Time().time));
    Camera* main = Camera::Main();
    scene.DrawCameras(main, [&](const Camera& camera, const CameraView& view) {
        // Compares addresses, so the shapes appear for the main camera alone, and for none when
        // there is no main camera.
        if (_overlay && &camera == main) {
            DrawDebugShapes(view);
        }
    });
    scene.DrawCanvases(_world);
    // Taken before the overlay text, and counted from the end of gathering, so the gather and
    // submit times do not overlap.
    _submitCpuMs = ThreadCpuMilliseconds() - cpuGathered;

    if (_overlay) {
        const RenderStats& stats = renderer.Stats();
        // Short lines rather than long ones, sized to fit a portrait phone's width. The counts are
        // this frame's without the overlay's own text.
        constexpr int ROWS = 5;
        char lines[ROWS][96];
        // The render and thread CPU times shown are the previous frame's, because this frame's are
        // stored only after the overlay is drawn; the gather time is already this frame's. Each
        // row is cut at 95 characters.
        std::snprintf(lines[0], sizeof lines[0], "frame %.1f ms  render %.2f ms", _impl->frameMs, _renderMs);
        std::snprintf(lines[1], sizeof lines[1], "thread cpu %.2f ms  gather %.2f ms", _renderCpuMs,
                      _gatherMs);
        std::snprintf(lines[2], sizeof lines[2], "draws %d (shadow %d)  states %d", stats.drawCalls,
                      stats.shadowDrawCalls, stats.stateChanges);
        std::snprintf(lines[3], sizeof lines[3], "copies %d  tris %d  culled %d+%d  items %zu",
                      stats.instances, stats.triangles, stats.culled, stats.shadowCulled,
                      scene.Items().size());
        std::snprintf(lines[4], sizeof lines[4], "%dx%d  msaa %dx  %s", size.x, size.y, renderer.Samples(),
                      _impl->platform.IsGles() ? "GLES 3" : "GL 3.3");
        const char* const rows[ROWS] = {lines[0], lines[1], lines[2], lines[3], lines[4]};
        // One size for all rows, set by the widest.
        const float px = OverlayTextSize(scene.Font(), rows, ROWS, size.x, size.y);
        renderer.BeginUi();
        const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 0.8f);
        for (int row = 0; row < ROWS; ++row) {
            // Rows step by 1.2 text sizes, later ones at a smaller y. At height 960 and size 20
            // the first is at 928 and the second at 904.
            renderer.UiText(scene.Font(), rows[row],
                            {OVERLAY_MARGIN, size.y - OVERLAY_MARGIN - px * (row + 1) * 1.2f}, px, white,
                            &black);
        }
        renderer.EndUi();
    }
    renderer.EndFrame(size);
    if (_afterDraw) {
        _afterDraw();
    }
    // Stops before Present, so a wait for the display does not count as render time, though the
    // after-draw callback does.
    _renderMs = MillisecondsSince(start);
    _renderCpuMs = ThreadCpuMilliseconds() - cpuStart;
    _impl->platform.Present();
}

// Measures each line at size 1 and relies on width growing in proportion to size, so one division
// finds the size that fits.
float SdlPresentation::OverlayTextSize(const GlFont& font, const char* const* lines, int count, int width,
                                       int height) {
    float px = std::max(14.0f, static_cast<float>(height) / 48.0f);
    float widest = 0.0f; // at a size of 1
    for (int i = 0; i < count; ++i) {
        widest = std::max(widest, font.MeasureLine(lines[i], 1.0f));
    }
    const float room = static_cast<float>(width) - 2.0f * OVERLAY_MARGIN;
    // On a 540 by 960 screen the size starts at 20 and the room is 524. A widest line of 30 would
    // need 600, so the size drops to about 17.5. The floor of 8 wins over fitting, so on a very
    // narrow screen a line can still run past the margin.
    if (widest > 0.0f && widest * px > room) {
        px = std::max(8.0f, room / widest);
    }
    return px;
}

} // namespace engine
