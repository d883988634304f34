/*
 * Owns the SDL window and its OpenGL context, and feeds window and input events to the engine.
 * Open creates the window, then the context, then checks the version it really got; when a step
 * fails it leaves no window behind and puts the reason in the error text. After that, each frame
 * calls PumpEvents to refresh the input and the quit, focus and size flags, and Present to show
 * what was drawn.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include "engine/log/Log.h"
#include "engine/platform/sdl/SdlInputTranslator.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/core.h>

namespace engine {

// Null handles mean closed. IsOpen looks at the window alone, so a failed Open must leave that
// pointer null.
struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInitialised = false;
    SdlInputTranslator input;
};

SdlPlatform::SdlPlatform() : _impl(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform() {
    Close();
}

bool SdlPlatform::IsOpen() const {
    return _impl->window != nullptr;
}

const PlatformInputState& SdlPlatform::Input() const {
    return _impl->input.State();
}

namespace {

// Has to run before SDL_CreateWindow, because SDL picks the window's pixel format from these
// attributes. The reset comes first so that nothing set for an earlier window or by the version
// probe carries over.
void SetContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The default framebuffer stays plain: multisampling, sRGB and alpha live in our own
    // framebuffer objects, because some X servers have no visual for them.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
}

/// The version a plain context of this display offers, to say what was found when 3.3 was not.
std::string ProbeDefaultGlVersion(bool gles) {
    // On desktop no version is asked for after the reset, so the driver gives what it has by
    // default; for ES the request drops to 2.0. The attributes stay changed afterwards, which is
    // why each Open sets its own.
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    // A context needs an OpenGL window to be created on, so a tiny hidden one is made just for the
    // question.
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        return "none";
    }
    // Stays "unknown" when the context cannot be made or reports no version string.
    std::string version = "unknown";
    if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
        if (const GLubyte* v = glGetString(GL_VERSION)) {
            version = reinterpret_cast<const char*>(v);
        }
        SDL_GL_DeleteContext(c);
    }
    SDL_DestroyWindow(w);
    return version;
}

} // namespace

// A window that is already open is closed first, even when the new settings are then refused.
bool SdlPlatform::Open(const PlatformSettings& settings, std::string& error) {
    Close();
    if (settings.width <= 0 || settings.height <= 0) {
        error = fmt::format("window size {}x{} is not positive", settings.width, settings.height);
        return false;
    }
    // One press must not arrive twice: no mouse events made from touches and no touches from the
    // mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    const std::string noDisplay =
        "cannot open a window: no display is available ({}); " + settings.withoutWindow;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The placeholder in noDisplay is filled only now, and fmt::runtime is needed because the
        // text is not known at compile time.
        error = fmt::format(fmt::runtime(noDisplay), SDL_GetError());
        return false;
    }
    _impl->videoInitialised = true;
    // Without a display SDL may fall back to an off-screen driver and "succeed": nobody would see
    // the game. Only take such a driver when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is unset or empty counts as not asked: "dummy" is then refused, but
    // accepted once the variable has a value.
    if (driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0) &&
        !(asked && *asked)) {
        error = fmt::format(fmt::runtime(noDisplay),
                            fmt::format("only the '{}' video driver is available", driver));
        return false;
    }

    _gles = settings.gles;
    SetContextAttributes(_gles);
    // High DPI lets the drawable have more pixels than the window has units, so the two sizes are
    // tracked separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
    if (!_impl->window) {
        error = fmt::format("cannot open a {}x{} OpenGL window on this display ({}); {}", settings.width,
                            settings.height, SDL_GetError(), settings.withoutWindow);
        Close();
        return false;
    }
    _impl->context = SDL_GL_CreateContext(_impl->window);
    const char* needed = _gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    if (!_impl->context) {
        // Copied before the probe runs, since its own SDL calls can replace the error text.
        std::string sdlError = SDL_GetError();
        SDL_DestroyWindow(_impl->window);
        // Cleared so that the Close below does not destroy the window a second time.
        _impl->window = nullptr;
        error = fmt::format("{} is needed, but this display offers only '{}' ({}); {}", needed,
                            ProbeDefaultGlVersion(_gles), sdlError, settings.withoutWindow);
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(_impl->window, _impl->context);
    // epoxy gives major times 10 plus minor, so 3.3 is 33 and ES 3.0 is 30. It needs the context
    // to be current.
    int version = epoxy_gl_version();
    bool isDesktop = epoxy_is_desktop_gl();
    // The last test refuses the wrong kind of context: when desktop GL was asked for and ES 3.2
    // arrives, 32 passes the ES minimum, but isDesktop and _gles are both false and therefore
    // equal.
    if ((isDesktop && version < 33) || (!isDesktop && version < 30) || isDesktop == _gles) {
        const GLubyte* v = glGetString(GL_VERSION);
        // Formatted before Close, while the context that owns the version string still exists.
        error = fmt::format("{} is needed, but this display offers only '{}'; {}", needed,
                            v ? reinterpret_cast<const char*>(v) : "unknown", settings.withoutWindow);
        Close();
        return false;
    }
    const GLubyte* v = glGetString(GL_VERSION);
    const GLubyte* r = glGetString(GL_RENDERER);
    _glDescription = fmt::format("{} ({})", v ? reinterpret_cast<const char*>(v) : "?",
                                 r ? reinterpret_cast<const char*>(r) : "?");
    // Missing vsync is not a reason to fail; it is logged only when it was asked for.
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync) {
        Log::Info(fmt::format("vsync is not available: {}", SDL_GetError()));
    }
    // Flags left from an earlier window must not reach the new one.
    _quitRequested = false;
    _focusLost = false;
    _minimised = false;
    QuerySizes();
    // A new window counts as resized until the next PumpEvents clears the flag.
    _resized = true;
    return true;
}

// The context goes before the window it was made for. Null handles are skipped, so closing twice
// does nothing more.
void SdlPlatform::Close() {
    if (_impl->context) {
        SDL_GL_DeleteContext(_impl->context);
        _impl->context = nullptr;
    }
    if (_impl->window) {
        SDL_DestroyWindow(_impl->window);
        _impl->window = nullptr;
    }
    // SDL's video stays initialised for the rest of the process: quitting it would unload the GL
    // driver, and opening the next window (tests open many) would load it again.
    _impl->videoInitialised = false;
}

// Needs an open window. At a scale of 2, a 1280x720 window has a 2560x1440 drawable.
void SdlPlatform::QuerySizes() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    _drawableSize = {w, h};
    SDL_GetWindowSize(_impl->window, &w, &h);
    _windowSize = {w, h};
}

void SdlPlatform::PumpEvents() {
    // Runs even without a window, so the last frame's presses and movement are not reported again.
    _resized = false;
    _impl->input.BeginFrame();
    if (!_impl->window) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The hook sees every event first and can keep it from the input state by returning true.
        // Quit and window events are handled regardless, so the flags and sizes stay current.
        if (_eventHook && _eventHook(&e) && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) {
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            _quitRequested = true;
            break;
        // Going to the background on a phone is treated like minimising a window.
        case SDL_APP_WILLENTERBACKGROUND:
            _minimised = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _minimised = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                _quitRequested = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                _focusLost = true;
                // The key-up may go to another window once focus is gone, so held input is
                // released here, after BeginFrame, and shows as released in this frame.
                _impl->input.ReleaseAll();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _focusLost = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                _minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                _minimised = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: {
                glm::ivec2 before = _drawableSize;
                QuerySizes();
                // SDL can send both events for one resize. The first changes the size and sets the
                // flag; the second finds equal sizes, and the "or" keeps the flag true.
                _resized = _resized || before != _drawableSize;
                break;
            }
            default:
                break;
            }
            break;
        default:
            _impl->input.Handle(e, _windowSize, _drawableSize);
            break;
        }
    }
}

// Null while closed. The platform keeps ownership, and the pointer is good only until Close or the
// next Open.
void* SdlPlatform::NativeWindow() const {
    return _impl->window;
}
void* SdlPlatform::NativeGlContext() const {
    return _impl->context;
}

// Shows the back buffer; with vsync on, the swap may wait for the display.
void SdlPlatform::Present() {
    if (_impl->window) {
        SDL_GL_SwapWindow(_impl->window);
    }
}

} // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// SDL's desktop integration leaves libdbus's connection buffers for the process to reclaim; that
// is theirs, not ours, and must not fail our sanitized runs.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name at run time and ignores leaks whose stack
    // matches the pattern after "leak:".
    return "leak:libdbus-1.so\n";
}
#endif
