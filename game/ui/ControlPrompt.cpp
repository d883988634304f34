/*
 * Each tick decides which control, if any, the hand should point at, and animates the hand and the
 * control's highlight from one shared wave. Two sources compete: a short coaching spell after a
 * press that never became a drag, and the control ObstacleHint wants once the wait has lasted long
 * enough. Locate captures the control's resting look, Pulse draws on top of it, and Stop puts it
 * back, so a change of control has to go through Stop. Event handlers and the flat press watcher
 * report finished gestures to Perform, which ends the matching prompt at once.
 */
#include "game/ui/ControlPrompt.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/ui/ObstacleHint.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float TWO_PI = 6.2831853f;

/// The first active object carrying the 3D form (`three`) or the flat form of a control.
template <class Three, class Flat> engine::GameObject* FindControl(bool flat) {
    engine::GameObject* found = nullptr;
    engine::World::Current()->ForEachObject([&](engine::GameObject& o) {
        // The walk is not cut short, so the test on found is what keeps the first match from being
        // replaced by a later one.
        if (!found && o.ActiveInHierarchy() &&
            (flat ? o.GetComponent<Flat>() != nullptr : o.GetComponent<Three>() != nullptr)) {
            found = &o;
        }
    });
    return found;
}
} // namespace

void ControlPrompt::OnCreate() {
    if (auto* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(false);
    }
}

// The 3D forms are heard through their own events; the flat ones are watched (WatchFlatPress), so
// that the prompt never counts as a listener of a flat control (the dimmer reads those).
void ControlPrompt::OnFirstFrame() {
    // A button has no drag to wait for: the press itself is the whole gesture, so it never enters
    // the _pressed tracking that leads to coaching.
    _buttonPressed = UIPushButton::OnPushButtonPressed.Subscribe(
        [this](UIPushButton*, const engine::EventArgs&) { Perform(DashboardControl::PushButton); });
    _leverTouched = UILever::OnLeverTouched.Subscribe([this](UILever*, const engine::EventArgs&) {
        _pressed = DashboardControl::Lever;
        _pressDragged = false;
        // Negative means that no value has been read since the touch; the first push report then
        // becomes the baseline.
        _pressValue = -1.0f;
    });
    _leverPushed = UILever::OnLeverPushed.Subscribe([this](UILever*, const OnLeverPushedEventArgs& args) {
        // A held knob reports every frame; it is a drag once it has moved.
        if (_pressValue < 0.0f) {
            // The baseline is where the knob stood at the first report, so a lever held at 0.50
            // counts as dragged at 0.53 but not at 0.51.
            _pressValue = args.leverValue;
        } else if (std::abs(args.leverValue - _pressValue) > 0.02f) {
            _pressDragged = true;
            Perform(DashboardControl::Lever);
        }
    });
    _wheelTouched =
        UISteeringWheel::OnSteeringWheelTouched.Subscribe([this](UISteeringWheel*, const engine::EventArgs&) {
            _pressed = DashboardControl::Wheel;
            _pressDragged = false;
        });
    _wheelTurned = UISteeringWheel::OnSteeringWheelRotated.Subscribe(
        [this](UISteeringWheel*, const OnSteeringWheelRotatedEventArgs& args) {
            if (args.rotationDir != RotationDir::None) {
                _pressDragged = true;
                Perform(DashboardControl::Wheel);
            }
        });
}

void ControlPrompt::OnDestroy() {
    // The handlers capture this component, so none of them may outlive it.
    _buttonPressed.Reset();
    _leverTouched.Reset();
    _leverPushed.Reset();
    _wheelTouched.Reset();
    _wheelTurned.Reset();
}

// Called again on every report of a continuing drag, so it must bear repeating: once Stop has
// cleared _shown, further calls change nothing until a prompt is up again.
void ControlPrompt::Perform(DashboardControl control) {
    _performed[static_cast<int>(control)] = true;
    if (control == _coach) {
        _coach = DashboardControl::None;
        _coachLeft = 0.0f;
    }
    if (control == _shown) {
        // Set only if the control's prompt was up. A control worked before its prompt appeared can
        // still be pointed at later in the same wait, without the demonstration.
        _doneThisWait = control;
        Stop();
    }
}

void ControlPrompt::WatchFlatPress() {
    const UIManager* ui = UIManager::Instance();
    if (!ui || ui->TypeOfUI() != UIType::TwoDimensional) {
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        const glm::vec2 at = engine::Input::MousePosition();
        auto hit = [&](engine::GameObject* o) {
            const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
            return rect && at.x >= rect->ScreenMin().x && at.x <= rect->ScreenMax().x &&
                   at.y >= rect->ScreenMin().y && at.y <= rect->ScreenMax().y;
        };
        // The press is tested against the lever first, so where the two rects overlap the lever
        // takes it.
        engine::GameObject* lever = FindControl<UILever, UILeverOld>(true);
        engine::GameObject* knob = FindControl<UISteeringWheel, UISteeringWheelOld>(true);
        if (hit(lever)) {
            _pressed = DashboardControl::Lever;
            _pressDragged = false;
            _flatSlider.Reset(lever->GetComponentInChildren<engine::Slider>());
            // _flatStart holds a slider value for the lever and an angle in degrees for the wheel;
            // _pressed tells which one it is.
            _flatStart = _flatSlider ? _flatSlider->Value() : 0.0f;
        } else if (hit(knob)) {
            _pressed = DashboardControl::Wheel;
            _pressDragged = false;
            const auto* wheel = knob->GetComponent<UISteeringWheelOld>();
            _flatKnob.Reset(wheel ? wheel->_knob.Get() : nullptr);
            _flatStart = _flatKnob ? _flatKnob->EulerAngles().z : 0.0f;
        }
    }
    if (_pressed == DashboardControl::Lever && _flatSlider &&
        std::abs(_flatSlider->Value() - _flatStart) > 0.02f) {
        _pressDragged = true;
        Perform(DashboardControl::Lever);
    }
    if (_pressed == DashboardControl::Wheel && _flatKnob) {
        float turned = std::abs(_flatKnob->EulerAngles().z - _flatStart);
        // Takes the short way round the circle: from 350 to 10 degrees the plain difference is
        // 340, which becomes 20. Without this, a tiny move across zero would pass for a large
        // turn.
        turned = std::min(turned, 360.0f - turned);
        if (turned > 2.0f) {
            _pressDragged = true;
            Perform(DashboardControl::Wheel);
        }
    }
}

void ControlPrompt::Locate(DashboardControl control) {
    // The previous control must get its own colours back before its references and saved colours
    // are replaced.
    Stop();
    const UIManager* ui = UIManager::Instance();
    const bool flat = ui && ui->TypeOfUI() == UIType::TwoDimensional;
    engine::GameObject* found = nullptr;
    switch (control) {
    case DashboardControl::PushButton:
        found = FindControl<UIPushButton, UIPushButtonOld>(flat);
        break;
    case DashboardControl::Lever:
        found = FindControl<UILever, UILeverOld>(flat);
        break;
    case DashboardControl::Wheel:
        found = FindControl<UISteeringWheel, UISteeringWheelOld>(flat);
        break;
    case DashboardControl::None:
        break;
    }
    // _shown stays None here, so OnTick draws nothing and searches again on its next run while the
    // control is still wanted.
    if (!found) {
        return;
    }
    _shown = control;
    if (flat) {
        _flat.Reset(found->GetComponent<engine::RectTransform>());
        if (auto* graphic = found->GetComponent<engine::Graphic>()) {
            _flatGraphic.Reset(graphic);
            _flatColor = graphic->Color();
        }
        return;
    }
    _target.Reset(&found->GetTransform());
    // The dashboard's own camera sits beside its controls.
    if (engine::Transform* dashboard = found->GetTransform().Parent()) {
        _camera.Reset(dashboard->GetGameObject().GetComponentInChildren<engine::Camera>());
    }
    _rendererScratch.clear();
    found->GetComponentsInChildren(_rendererScratch);
    static const int emission = engine::Material::PropertyToId("_EmissionColor");
    for (auto* r : _rendererScratch) {
        // _renderers and _restEmission are filled in step, since Pulse pairs them by index.
        _renderers.emplace_back(r);
        r->GetPropertyBlock(_block);
        // The resting glow is read from the block, where ControlDimmer writes its light floor; a
        // renderer without one there rests at zero.
        _restEmission.push_back(_block.HasProperty(emission) ? _block.GetColor(emission) : glm::vec4(0.0f));
    }
}

// Without a flat rect this uses _camera and _target unchecked, so both must be set; OnTick makes
// sure of that before it calls. A control that is only pointed at yields _aim.
glm::vec2 ControlPrompt::GesturePoint(float wave) const {
    const engine::RectTransform* flat = _flat.Get();
    const engine::Camera* camera = _camera.Get();
    auto screen = [&](const glm::vec3& local) {
        return glm::vec2(camera->WorldToScreenPoint(_target->TransformPoint(local)));
    };
    if (_demonstrating && _shown == DashboardControl::Lever) {
        // From one end of the knob's travel to the other and back.
        glm::vec2 a, b;
        if (flat) {
            const float y = (flat->ScreenMin().y + flat->ScreenMax().y) * 0.5f;
            // Keeps the fingertip off the very ends of the rect: one spanning 100 to 500 pixels
            // gives an inset of 48 and a path from 148 to 452.
            const float inset = (flat->ScreenMax().x - flat->ScreenMin().x) * 0.12f;
            a = {flat->ScreenMin().x + inset, y};
            b = {flat->ScreenMax().x - inset, y};
        } else {
            const UILever* lever = _target->GetGameObject().GetComponent<UILever>();
            const float range = lever ? lever->_leverMovementRange : 0.3f;
            const engine::Transform* knob = lever ? lever->_lever.Get() : nullptr;
            const glm::vec3 at = knob ? knob->LocalPosition() : glm::vec3(0.0f);
            // The path runs along the lever's local x and keeps the knob's own y and z, so it
            // projects to the line on which the knob is seen to move.
            a = screen({-range, at.y, at.z});
            b = screen({range, at.y, at.z});
        }
        return glm::mix(a, b, wave);
    }
    if (_demonstrating && _shown == DashboardControl::Wheel) {
        // Round the top of the rim, one side to the other.
        glm::vec2 centre, rim;
        if (flat) {
            centre = (flat->ScreenMin() + flat->ScreenMax()) * 0.5f;
            rim = centre + glm::vec2((flat->ScreenMax().x - flat->ScreenMin().x) * 0.36f, 0.0f);
        } else {
            centre = screen(glm::vec3(0.0f));
            // The radius is measured on the screen between two projected points, so it follows the
            // camera's scale.
            rim = screen({0.6f, 0.0f, 0.0f});
        }
        const float radius = glm::distance(centre, rim);
        // With 50 degrees of arc, wave 0 gives 140 degrees (upper left, as y points up), 0.5 gives
        // 90 (the top) and 1 gives 40 (upper right).
        const float angle = glm::radians(90.0f + _arcDegrees * (1.0f - 2.0f * wave));
        return centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
    }
    return _aim;
}

void ControlPrompt::Pulse(float strength) {
    // One scratch block and the property's id, looked up once: the pulse runs every frame of a wait.
    static const int emission = engine::Material::PropertyToId("_EmissionColor");
    for (size_t i = 0; i < _renderers.size(); ++i) {
        if (engine::MeshRenderer* r = _renderers[i].Get()) {
            r->GetPropertyBlock(_block);
            // Built from the saved resting glow and not from the block's present one, so the pulse
            // does not add up from frame to frame and a strength of 0 restores the control
            // exactly.
            _block.SetColor(emission, _restEmission[i] + _glowColor * strength * 0.6f);
            r->SetPropertyBlock(_block);
        }
    }
    if (engine::Graphic* g = _flatGraphic.Get()) {
        // At full strength each channel goes 45% of the way to white, so 0.4 becomes 0.67; the
        // alpha is put back afterwards so that a translucent graphic stays so.
        glm::vec4 c = glm::mix(_flatColor, glm::vec4(1.0f), 0.45f * strength);
        c.a = _flatColor.a;
        g->SetColor(c);
    }
}

void ControlPrompt::Stop() {
    // Has to come before the lists and references are cleared, as it finds through them what to
    // restore. With nothing shown they are empty and it does nothing.
    Pulse(0.0f);
    if (engine::Graphic* g = _flatGraphic.Get()) {
        g->SetColor(_flatColor);
    }
    _renderers.clear();
    _restEmission.clear();
    _target.Reset();
    _camera.Reset();
    _flat.Reset();
    _flatGraphic.Reset();
    _shown = DashboardControl::None;
    _demonstrating = false;
    if (auto* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(false);
    }
}

void ControlPrompt::OnTick() {
    const float dt = engine::Time::DeltaTime();
    // Runs before the release is handled, so a flat drag first seen on the frame of the release
    // still counts and does not start the coaching.
    WatchFlatPress();
    if (engine::Input::GetMouseButtonUp(0) && _pressed != DashboardControl::None) {
        // A press that never dragged: show the drag the control wants.
        if (!_pressDragged) {
            _coach = _pressed;
            _coachLeft = _coachSeconds;
        }
        _pressed = DashboardControl::None;
        _flatSlider.Reset();
        _flatKnob.Reset();
    }
    // The countdown also runs on the tick that starts the coaching, so with _coachSeconds at 0 the
    // coaching is dropped before it can show.
    _coachLeft = std::max(0.0f, _coachLeft - dt);
    if (_coachLeft <= 0.0f) {
        _coach = DashboardControl::None;
    }

    const DashboardControl wanted = ObstacleHint::Wanted();
    // Only a tick with nothing wanted ends a wait. If the wanted control changes directly to
    // another, _waited keeps running and the new one is prompted without a fresh delay.
    if (wanted == DashboardControl::None) {
        _waited = 0.0f;
        _doneThisWait = DashboardControl::None;
    } else {
        _waited += dt;
    }
    DashboardControl show = DashboardControl::None;
    bool demonstrate = false;
    // Coaching skips the delay, but gives way when the obstacle wants a different control; its
    // countdown goes on meanwhile.
    if (_coach != DashboardControl::None && (wanted == DashboardControl::None || wanted == _coach)) {
        show = _coach;
        demonstrate = true;
    } else if (wanted != DashboardControl::None && _waited >= ObstacleHint::PromptDelay(_delay) &&
               wanted != _doneThisWait) {
        show = wanted;
        // A button press has no path to show, and a drag the player has already made needs no
        // lesson, so both get the plain bob.
        demonstrate = wanted != DashboardControl::PushButton && !Performed(wanted);
    }
    if (show == DashboardControl::None) {
        if (_shown != DashboardControl::None) {
            Stop();
        }
        return;
    }
    if (show != _shown) {
        Locate(show);
        // Each newly shown control starts at wave 0, with no highlight and the hand at the start
        // of its movement.
        _phase = 0.0f;
    }
    if (_shown == DashboardControl::None) {
        return;
    }
    _demonstrating = demonstrate;
    if (const engine::RectTransform* flat = _flat.Get()) {
        // The aim is taken afresh every tick, so the hand follows when the rect moves or
        // DashboardFit changes the camera's viewport.
        _aim = (flat->ScreenMin() + flat->ScreenMax()) * 0.5f;
    } else if (const engine::Camera* camera = _camera.Get(); camera && _target) {
        _aim = glm::vec2(camera->WorldToScreenPoint(_target->Position()));
    } else {
        // The control or its camera has gone since it was located, or no camera was found beside
        // it; clearing _shown makes the next tick search again.
        Stop();
        return;
    }
    // The lower bound on the period prevents a division by zero. At a period of 0.9 s, a step of
    // 0.09 s moves the phase by 0.1, and fmod wraps it at 1.
    _phase = std::fmod(_phase + dt / std::max(_period, 0.05f), 1.0f);
    const float wave = 0.5f - 0.5f * std::cos(_phase * TWO_PI); // 0 → 1 → 0 over a period
    Pulse(wave);
    if (engine::RectTransform* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(true);
        const engine::Canvas* canvas = hand->GetGameObject().GetComponentInParent<engine::Canvas>();
        // Aim and gesture are in screen pixels but anchored positions are in canvas units: at a
        // scale of 2, pixel 600 is unit 300. A missing canvas or a zero scale counts as 1, so the
        // divisions below hold.
        const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
        if (_demonstrating) {
            // The fingertip stays on the control and travels the gesture.
            hand->SetAnchoredPosition(GesturePoint(wave) / scale);
        } else {
            // The fingertip touches the control at the top of each bob and backs off below it.
            hand->SetAnchoredPosition(_aim / scale - glm::vec2(0.0f, _bob * (1.0f - wave)));
        }
    }
}

void ControlPrompt::OnDisable() {
    // No tick follows to restore the control while this is disabled, so its colours are put back
    // and the hand hidden here. What the player has performed is kept.
    Stop();
}

void ControlPrompt::Reflect(engine::TypeBuilder<ControlPrompt>& t) {
    t.Field("_hand", &ControlPrompt::_hand).Required();
    t.Field("_delay", &ControlPrompt::_delay).Range(0, 60);
    t.Field("_bob", &ControlPrompt::_bob).Range(0, 1000);
    // The lower limit matches the one OnTick applies before dividing by the period.
    t.Field("_period", &ControlPrompt::_period).Range(0.05, 60);
    t.Field("_glowColor", &ControlPrompt::_glowColor);
    t.Field("_coachSeconds", &ControlPrompt::_coachSeconds).Range(0, 60);
    t.Field("_arcDegrees", &ControlPrompt::_arcDegrees).Range(0, 180);
}

CLEARWAY_REGISTER(ControlPrompt);

} // namespace game
