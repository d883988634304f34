/*
 * Turns one raw snapshot per frame into press and release edges, deltas and smoothed axes, and
 * then into pointer hooks for the UI or a 3D object. OnBeginFrame has to run before
 * OnPointerPhase, which reads the snapshot and edges it leaves behind. BeginPress settles who owns
 * a press, and drags and the release go to that owner until EndPress, wherever the pointer has
 * moved.
 */
#include "engine/input/InputSystem.h"

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSource.h"
#include "engine/input/PointerRaycaster.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace engine {

namespace {
// Below this the axis counts as at rest and is set to exactly 0.
constexpr float AXIS_EPSILON = 1e-3f;

// Lands on the target once it is within one step, so the value cannot overshoot: 0.9 towards 1
// with a step of 0.2 gives 1, not 1.1.
float MoveTowards(float value, float target, float maxStep) {
    if (std::abs(target - value) <= maxStep) {
        return target;
    }
    return value + (target > value ? maxStep : -maxStep);
}
} // namespace

InputSystem::InputSystem() {
    DefineAxis({"Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}});
    DefineAxis({"Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}});
    _touches.reserve(10);
    _targets.reserve(8);
}

InputSystem::InputSystem(std::unique_ptr<InputSource> source) : InputSystem() {
    _source = std::move(source);
}

InputSystem::~InputSystem() = default;

void InputSystem::SetSource(std::unique_ptr<InputSource> source) {
    _source = std::move(source);
}

// Redefining an axis keeps its current value, so the smoothing carries on from there under the new
// keys and rates.
void InputSystem::DefineAxis(const AxisDefinition& axis) {
    for (auto& a : _axes) {
        if (a.def.name == axis.name) {
            a.def = axis;
            return;
        }
    }
    _axes.push_back({axis, 0.0f});
}

// An unknown name is logged once and then remembered, because callers may ask for it every frame.
// The pointer returned is into _axes and does not outlive a DefineAxis that adds an entry.
const InputSystem::AxisState* InputSystem::FindAxis(std::string_view name) const {
    for (auto& a : _axes) {
        if (a.def.name == name) {
            return &a;
        }
    }
    if (std::find(_reportedAxes.begin(), _reportedAxes.end(), name) == _reportedAxes.end()) {
        _reportedAxes.emplace_back(name);
        Log::Error(
            fmt::format("Input: no axis named \"{}\" (defined: Horizontal, Vertical, or DefineAxis)", name));
    }
    return nullptr;
}

// KeyCode::None marks an unused key slot and is skipped. Holding both directions cancels out: 1 -
// 1 = 0.
float InputSystem::RawValue(const AxisDefinition& def) const {
    auto held = [&](const std::array<KeyCode, 2>& keys) {
        return (keys[0] != KeyCode::None && _current.KeyHeld(keys[0])) ||
               (keys[1] != KeyCode::None && _current.KeyHeld(keys[1]));
    };
    return (held(def.positive) ? 1.0f : 0.0f) - (held(def.negative) ? 1.0f : 0.0f);
}

float InputSystem::GetAxis(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a ? a->value : 0.0f;
}

// Works from the held keys alone, so a key tapped and released inside one frame reads 0 here.
float InputSystem::GetAxisRaw(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a ? RawValue(a->def) : 0.0f;
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= static_cast<int>(_touches.size())) {
        return Touch{};
    }
    return _touches[static_cast<size_t>(index)];
}

void InputSystem::OnBeginFrame(double deltaTime) {
    // Swapping keeps the storage of both snapshots in use; _current now holds the older state and
    // is overwritten below.
    std::swap(_previous, _current);
    if (_source) {
        _current = _previous; // the source sees last frame's state and may reuse storage
        _source->Sample(_current);
    } else {
        // With the held state emptied, whatever was down in the last frame counts as released once
        // in the edges below.
        _current.buttons = 0;
        _current.keys.reset();
        _current.touches.clear();
        _current.ClearPressesAndReleases();
    }
    if (_recorder) {
        // The real frame time, before the world's clamp and time scale: what a replay hands the
        // world again to repeat this frame.
        const World* world = World::Current();
        _recorder->Record(_current, world ? world->Time().unscaledDeltaTime : deltaTime,
                          {Screen::Width(), Screen::Height()});
    }
    // Reported events and changes of the held state are ORed, so a source may supply either or
    // both. Held bits going from 01 to 11 give 11 & ~01 = 10, button 1 down. A tap inside the
    // frame leaves the held bits at 0, yet its pressed and released bits set both results.
    _buttonsDown = _current.buttonsPressed | (_current.buttons & ~_previous.buttons);
    _buttonsUp = _current.buttonsReleased | (_previous.buttons & ~_current.buttons);
    _keysDown = _current.keysPressed | (_current.keys & ~_previous.keys);
    _keysUp = _current.keysReleased | (_previous.keys & ~_current.keys);
    _pointerDelta = _current.pointer - _previous.pointer;

    // Touch deltas: against the same finger's last position, none in the frame it began.
    _touches.clear();
    for (const TouchPoint& p : _current.touches) {
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.phase = p.phase;
        // A new finger may reuse the id of one just lifted; without this test, a lift at x = 100
        // and a touch at x = 400 would read as a move of 300.
        if (p.phase != TouchPhase::Began) {
            for (const TouchPoint& old : _previous.touches) {
                if (old.id == p.id) {
                    t.deltaPosition = p.position - old.position;
                    break;
                }
            }
        }
        _touches.push_back(t);
    }

    // A negative or non-finite delta becomes a step of 0, which leaves a moving axis where it is;
    // a NaN would otherwise stay in its value.
    const float dt = std::isfinite(deltaTime) && deltaTime > 0.0 ? static_cast<float>(deltaTime) : 0.0f;
    for (auto& a : _axes) {
        const float target = RawValue(a.def);
        if (target != 0.0f) {
            // Opposite signs mean the direction was reversed. At 0.6 with target -1 the product is
            // -0.6, so a snapping axis restarts from 0; with sensitivity 3 and dt 0.1 it ends the
            // frame at -0.3 instead of 0.3.
            if (a.def.snap && a.value * target < 0.0f) {
                a.value = 0.0f;
            }
            a.value = MoveTowards(a.value, target, a.def.sensitivity * dt);
        } else {
            a.value = MoveTowards(a.value, 0.0f, a.def.gravity * dt);
        }
        if (target == 0.0f && std::abs(a.value) < AXIS_EPSILON) {
            a.value = 0.0f;
        }
    }
}

void InputSystem::Send(GameObject& object, void (Component::*hook)()) {
    // Handles first: a hook may add, remove or destroy components of this very object.
    _targets.clear();
    for (auto& c : object.Components()) {
        _targets.emplace_back(c.get());
    }
    for (auto& ref : _targets) {
        Component* c = ref.Get();
        // Tested right before each call, so a component that an earlier hook removed or disabled
        // is skipped.
        if (c && c->IsActiveAndEnabled()) {
            (c->*hook)();
        }
    }
    _targets.clear();
}

void InputSystem::Press3D() {
    // Cleared first, so a press that hits nothing leaves no object for the drag and release to
    // reach.
    _pressed.Reset();
    if (!_raycaster) {
        return;
    }
    const glm::vec2 pos = _current.pointer;
    Camera::AllCameras(_cameras);
    // Highest depth first: the camera drawn last is the one on top.
    for (auto it = _cameras.rbegin(); it != _cameras.rend(); ++it) {
        Camera* cam = *it;
        if (!cam->ContainsScreenPoint(pos)) {
            continue;
        }
        Ray ray = cam->ScreenPointToRay(pos);
        LayerMask mask = cam->CullingMask();
        // Takes the one layer out of the camera's mask, so its objects let the ray through even
        // where the camera draws them.
        mask.value &= ~(1u << Layers::IGNORE_RAYCAST);
        // The ray covers the depth of the camera's view: near 0.5 and far 100 give 99.5.
        float reach = cam->EffectiveFarClip() - cam->EffectiveNearClip();
        if (GameObject* hit = _raycaster->Raycast(ray, reach, mask)) {
            // Stored before the hook runs, so the object is already known as pressed while its
            // components react.
            _pressed.Reset(hit);
            Send(*hit, &Component::OnPointerPress);
            return;
        }
    }
}

// The UI is asked first, and the 3D scene gets the press just when the UI declines it, so one
// press does not reach both.
void InputSystem::BeginPress(const glm::vec2& pos) {
    _pressActive = true;
    _uiOwnsPress = _ui.PointerDown(pos);
    if (!_uiOwnsPress) {
        Press3D();
    }
}

void InputSystem::EndPress(const glm::vec2& pos) {
    _pressActive = false;
    if (_uiOwnsPress) {
        // The UI gets the release even when the pointer has left the element, so it can finish the
        // press it accepted.
        _ui.PointerUp(pos);
    } else if (GameObject* pressed = _pressed.Get()) {
        Send(*pressed, &Component::OnPointerRelease);
    }
    _uiOwnsPress = false;
    _pressed.Reset();
}

void InputSystem::OnPointerPhase() {
    const bool held = Bit(_current.buttons, 0);
    const bool wentDown = Bit(_buttonsDown, 0);
    const bool cameUp = Bit(_buttonsUp, 0);
    const glm::vec2 pos = _current.pointer;
    // Has to come before the press handling, so that hit tests use this frame's layout.
    _ui.UpdateLayout();

    // Presses and releases alternate from the press in progress to the state sampled now; a
    // further press and release between the two (a tap inside the frame) adds a pair.
    int changes = 0;
    // The states differ, so the number of changes is odd. From released to held is one press, but
    // if the button also came up, it went down, up and down again: 3. From held to released is
    // likewise 1, or 3 when it also went down in between.
    if (_pressActive != held) {
        changes = (_pressActive ? wentDown : cameUp) ? 3 : 1;
    } else if (_pressActive ? cameUp : wentDown) {
        // The states agree, so an edge means a full pair: a tap while released, or a release and
        // new press while held.
        changes = 2;
    }
    if (changes == 0) {
        // Drag is sent in each held frame without a change, even when the pointer did not move;
        // the frame of the press itself sends none.
        if (held) {
            if (_uiOwnsPress) {
                _ui.PointerDrag(pos, _pointerDelta);
            } else if (GameObject* pressed = _pressed.Get()) {
                Send(*pressed, &Component::OnPointerDrag);
            }
        }
        return;
    }
    // BeginPress and EndPress flip _pressActive, so the rounds alternate: 3 changes from released
    // run begin, end, begin. All use the one position the snapshot has.
    for (int i = 0; i < changes; ++i) {
        if (_pressActive) {
            EndPress(pos);
        } else {
            BeginPress(pos);
        }
    }
}

} // namespace engine
