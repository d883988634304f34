/*
 * Ties a page's canvas to the engine: it makes the WebGL 2 context, listens to the browser and
 * keeps the canvas's pixel size in step with its CSS box. The browser callbacks receive the
 * WebPlatform as their user pointer and do no game work; they queue input events or set the hidden
 * and lost flags. PumpEvents then measures the canvas and has the translator turn the queue into
 * one frame's input at that size. A restored context is only recorded here; the owner polls
 * TakeRestored, calls RecreateContext and then remakes its GL objects. Open has to succeed before
 * PumpEvents does more than clear the resize flag.
 */
#include "engine/platform/web/WebPlatform.h"

#include "engine/render/gl/GlApi.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/core.h>

namespace engine {

// `context` is positive while a handle exists and 0 otherwise. `open` turns true only after the
// context was created, and Close does nothing without it.
struct WebPlatform::Impl {
    WebInputTranslator input;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string canvas;
    bool open = false;
};

namespace {

using Kind = WebInputEvent::Kind;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& platform = *static_cast<WebPlatform*>(user);
    Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::TouchDown
                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMove
                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::TouchUp
                                                     : Kind::TouchCancel;
    // The list also holds fingers that did not change, so `isChanged` picks those this event is
    // about. With one finger resting and a second landing, the list has two entries and only the
    // second is queued as TouchDown.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) {
            platform.Push({kind, static_cast<int32_t>(t.identifier),
                           glm::vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY))});
        }
    }
    return EM_TRUE; // no scrolling, zooming or emulated mouse events
}

// Maps the DOM's button numbers to the engine's bits. 0 means the button has no counterpart, and
// OnMouse then queues nothing.
uint8_t ButtonBit(unsigned short button) {
    switch (button) {
    case 0:
        return BUTTON_LEFT;
    case 1:
        return BUTTON_MIDDLE;
    case 2:
        return BUTTON_RIGHT;
    default:
        return 0;
    }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& platform = *static_cast<WebPlatform*>(user);
    glm::vec2 css(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (uint8_t bit = ButtonBit(e->button)) {
            platform.Push({Kind::MouseDown, bit, css});
        }
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (uint8_t bit = ButtonBit(e->button)) {
            platform.Push({Kind::MouseUp, bit, css});
        }
        break;
    default:
        platform.Push({Kind::MouseMove, 0, css});
        break;
    }
    // The browser keeps its own handling of the mouse, such as giving the clicked element keyboard
    // focus.
    return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto& platform = *static_cast<WebPlatform*>(user);
    int usage = KeyUsageOfDomCode(e->code);
    // The browser repeats keydown while a key is held; dropping the repeats keeps one long hold a
    // single press. A key without a usage id is left to the page.
    if (usage == 0 || e->repeat) {
        return EM_FALSE;
    }
    platform.Push({type == EMSCRIPTEN_EVENT_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, usage, glm::vec2(0.0f)});
    // Suppresses the browser's own action for a mapped key, such as Space scrolling the page.
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& platform = *static_cast<WebPlatform*>(user);
    platform.SetHidden(e->hidden != 0);
    // A key or finger let go while the tab is hidden may never be reported, so everything held is
    // released now.
    if (e->hidden) {
        platform.Push({Kind::Blur, 0, glm::vec2(0.0f)});
    }
    return EM_FALSE;
}

// The page shows what happened: the game cannot draw a message without its context.
// clang-format off
EM_JS(void, clearway_page_context, (int lost), {
    if (Module['clearwayContext']) {
        Module['clearwayContext'](lost !== 0);
    }
});
// clang-format on

EM_BOOL OnContextLost(int, const void*, void* user) {
    static_cast<WebPlatform*>(user)->SetContextLost(true);
    return EM_TRUE; // the default would be never to restore it
}

// Only records the restore. GL objects are not touched inside the callback; they wait for whoever
// calls TakeRestored.
EM_BOOL OnContextRestored(int, const void*, void* user) {
    static_cast<WebPlatform*>(user)->SetContextLost(false);
    return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebPlatform*>(user)->Push({Kind::Blur, 0, glm::vec2(0.0f)});
    return EM_FALSE;
}

// Sends the page's events on `canvas` (and the window's) to `platform`'s queue, or with nullptr
// stops sending them.
void HookEvents(const char* canvas, WebPlatform* platform) {
    // The same list serves to hook and to unhook, since a null callback removes the handler. An
    // event added below is therefore removed by Close as well.
    const bool on = platform != nullptr;
    const auto touch = on ? &OnTouch : nullptr;
    const auto mouse = on ? &OnMouse : nullptr;
    const auto key = on ? &OnKey : nullptr;
    emscripten_set_touchstart_callback(canvas, platform, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, platform, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, platform, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, platform, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, platform, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, platform, EM_TRUE, mouse);
    // A button let go outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, platform, EM_TRUE, mouse);
    // Keys are taken from the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, platform, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, platform, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(platform, EM_TRUE, on ? &OnVisibility : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, platform, EM_TRUE, on ? &OnBlur : nullptr);
    emscripten_set_webglcontextlost_callback(canvas, platform, EM_TRUE, on ? &OnContextLost : nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, platform, EM_TRUE,
                                                 on ? &OnContextRestored : nullptr);
}

} // namespace

WebPlatform::WebPlatform() : _impl(std::make_unique<Impl>()) {}

// The browser's handlers hold a raw pointer to this object, so they must be removed before it
// goes.
WebPlatform::~WebPlatform() {
    Close();
}

const PlatformInputState& WebPlatform::Input() const {
    return _impl->input.State();
}

void WebPlatform::Push(const WebInputEvent& event) {
    _impl->input.Push(event);
}

void WebPlatform::SetContextLost(bool lost) {
    // Repeated reports stop here, so the page is told once for each change and `_restored` is set
    // only on a step from lost to present.
    if (lost == _contextLost) {
        return;
    }
    _contextLost = lost;
    if (!lost) {
        _restored = true;
    }
    clearway_page_context(lost ? 1 : 0);
}

bool WebPlatform::ContextLost() const {
    // Without a handle there is nothing to ask the browser about, and the flag alone decides.
    return _contextLost || (_impl->context > 0 && emscripten_is_webgl_context_lost(_impl->context));
}

bool WebPlatform::TakeRestored() {
    bool restored = _restored;
    _restored = false;
    return restored;
}

bool WebPlatform::RecreateContext(std::string& error) {
    if (_impl->context > 0) {
        emscripten_webgl_destroy_context(_impl->context);
        _impl->context = 0;
    }
    if (!CreateContext(error)) {
        return false;
    }
    // Destroying the old handle removed every event handler on the canvas (touch and mouse
    // included): without this the game would draw again but no longer feel a finger.
    HookEvents(_impl->canvas.c_str(), this);
    return true;
}

void WebPlatform::SetRenderScale(double scale) {
    _renderScale = scale;
    // Before Open the value is only stored. Afterwards the canvas is resized at once, so
    // DrawableSize is already right when this returns.
    if (_impl->open) {
        QuerySize();
    }
}

// Shared by Open and RecreateContext; `_impl->canvas` must already hold the selector. On success
// the new context is current, on failure the handle is 0 and `error` is filled.
bool WebPlatform::CreateContext(std::string& error) {
    const char* canvas = _impl->canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own multisampled framebuffer and copies the result to the canvas.
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    _impl->context = emscripten_webgl_create_context(canvas, &attributes);
    // Failure comes back as zero or a negative code. The code goes into the message before the
    // handle is reset to 0, the value the rest of the class reads as no context.
    if (_impl->context <= 0) {
        error = fmt::format("this browser cannot create a WebGL 2 context on '{}' (error {})", _impl->canvas,
                            static_cast<int>(_impl->context));
        _impl->context = 0;
        return false;
    }
    // glGetString answers for the current context, so this has to come before the two queries.
    emscripten_webgl_make_context_current(_impl->context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _glDescription = fmt::format("{} ({})", version ? version : "?", renderer ? renderer : "?");
    return true;
}

bool WebPlatform::Open(const WebPlatformSettings& settings, std::string& error) {
    // Must run before the selector is replaced: Close removes the handlers from the canvas named
    // by the old one.
    Close();
    _impl->canvas = settings.canvas;
    const char* canvas = _impl->canvas.c_str();
    if (!CreateContext(error)) {
        return false;
    }
    HookEvents(canvas, this);
    EmscriptenVisibilityChangeEvent visibility;
    // The visibility event reports changes only, so a page opened in a background tab has to be
    // asked for its state here.
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
        _hidden = visibility.hidden != 0;
    }
    _impl->open = true;
    QuerySize();
    // The first measurement is not a change. A caller reads DrawableSize after Open instead of
    // waiting for Resized.
    _resized = false;
    return true;
}

void WebPlatform::Close() {
    if (!_impl->open) {
        return;
    }
    const char* canvas = _impl->canvas.c_str();
    // Handlers go first, while the canvas and this object are still valid, and then the context.
    HookEvents(canvas, nullptr);
    if (_impl->context > 0) {
        emscripten_webgl_destroy_context(_impl->context);
    }
    _impl->context = 0;
    _impl->open = false;
}

void WebPlatform::QuerySize() {
    // The canvas fills its CSS box; its backing store is that box at the render scale (the device
    // pixel ratio unless told otherwise), so the picture is as sharp as the device can afford.
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(_impl->canvas.c_str(), &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    double scale = _renderScale > 0.0 ? _renderScale : ratio;
    // The CSS size can be fractional, so both sizes are rounded from the measured value, not one
    // from the other. A width of 390.4 at scale 2 gives 390 CSS pixels and 781 drawable pixels,
    // where doubling 390 would give 780. A collapsed canvas counts as 1 by 1.
    glm::ivec2 css(std::max(1, static_cast<int>(cssWidth + 0.5)),
                   std::max(1, static_cast<int>(cssHeight + 0.5)));
    glm::ivec2 drawable(std::max(1, static_cast<int>(cssWidth * scale + 0.5)),
                        std::max(1, static_cast<int>(cssHeight * scale + 0.5)));
    // This stays the device's ratio even when a render scale overrides it for the drawable size.
    _pixelRatio = ratio;
    _cssSize = css;
    // Setting a canvas's size clears it and reallocates its storage even when the numbers are the
    // same, so it is done only on a real change.
    if (drawable != _drawableSize) {
        _drawableSize = drawable;
        emscripten_set_canvas_element_size(_impl->canvas.c_str(), drawable.x, drawable.y);
        _resized = true;
    }
}

void WebPlatform::PumpEvents() {
    _resized = false;
    if (!_impl->open) {
        return;
    }
    // Measured before the input is applied, so that this frame's pointer positions are converted
    // with this frame's sizes.
    QuerySize();
    _impl->input.BeginFrame(_cssSize, _drawableSize);
}

} // namespace engine
