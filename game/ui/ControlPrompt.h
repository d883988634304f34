#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/ui/DashboardControl.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class Graphic;
class MeshRenderer;
class RectTransform;
class Slider;
} // namespace engine

namespace game {

/// While the vehicle waits at an obstacle (ObstacleHint), points the hand at the dashboard control
/// that clears it and makes that control pulse: the 3D control glows, the flat one brightens. The
/// hand's fingertip is its pivot; it sits on a full-screen canvas element anchored at the bottom
/// left. The hand shows the gesture the control wants, every `_period` seconds: it bobs `_bob`
/// reference units onto the button, slides along the lever's travel, and swings round an arc of
/// the wheel. Once the player has made a control's gesture in the level, the hand leaves that wait
/// and later waits for the control only point (a bob). A press on the lever or the wheel that
/// never drags shows that control's drag for `_coachSeconds`, waiting or not.
class ControlPrompt : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _hand;
    /// How long the vehicle stands before the prompt shows (a quick player never sees it).
    float _delay = 0.5f;
    float _bob = 30.0f;
    float _period = 0.9f;
    glm::vec4 _glowColor{1.0f, 0.85f, 0.3f, 1.0f};
    /// Seconds a drag is shown after a press on the lever or the wheel that did not drag.
    float _coachSeconds = 2.7f;
    /// How far round the wheel's rim the hand swings, degrees either side of its top.
    float _arcDegrees = 50.0f;

    DashboardControl Shown() const { return _shown; }
    /// The screen point the fingertip aims at (pixels, y up), valid while a control is shown.
    glm::vec2 Aim() const { return _aim; }
    /// Whether the hand shows the control's own gesture (the lever's drag, the wheel's turn) rather
    /// than only pointing at it.
    bool Demonstrating() const { return _demonstrating; }
    /// Whether the player has made the control's gesture in this level.
    bool Performed(DashboardControl control) const { return _performed[static_cast<int>(control)]; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    void OnTick() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<ControlPrompt>& t);

private:
    void Locate(DashboardControl control);
    void Pulse(float strength);
    void Stop();
    void Perform(DashboardControl control);
    /// Watches presses on the flat lever and knob, which raise no touch of their own.
    void WatchFlatPress();
    /// The hand's fingertip at `wave` (0..1) through the shown control's gesture, in pixels.
    glm::vec2 GesturePoint(float wave) const;

    DashboardControl _shown = DashboardControl::None;
    bool _demonstrating = false;
    bool _performed[4] = {false, false, false, false};
    // The control the player worked during this wait: its hand is gone until the next wait (a wait
    // whose answer changes, the drone's fly then release, shows the next control).
    DashboardControl _doneThisWait = DashboardControl::None;
    // A press on the lever or wheel that has not dragged yet, and the drag shown after it.
    DashboardControl _pressed = DashboardControl::None;
    bool _pressDragged = false;
    float _pressValue = -1.0f;
    DashboardControl _coach = DashboardControl::None;
    float _coachLeft = 0.0f;
    // The flat lever's slider value and the flat knob's angle when pressed, to see a drag.
    engine::Ref<engine::Slider> _flatSlider;
    engine::Ref<engine::Transform> _flatKnob;
    float _flatStart = 0.0f;
    engine::Subscription _leverTouched, _leverPushed, _wheelTouched, _wheelTurned, _buttonPressed;
    float _waited = 0.0f;
    float _phase = 0.0f;
    glm::vec2 _aim{0.0f};
    // The located control: its 3D form (transform, camera and renderers) or its flat form (rect and
    // graphic with the colour it had).
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Camera> _camera;
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    std::vector<glm::vec4>
        _restEmission; // each renderer's own glow (the dimmer's light floor), pulsed on top of
    std::vector<engine::MeshRenderer*> _rendererScratch; // scratch for the search, kept to reuse its storage
    engine::Ref<engine::RectTransform> _flat;
    engine::Ref<engine::Graphic> _flatGraphic;
    glm::vec4 _flatColor{1.0f};
    engine::MaterialPropertyBlock _block; // scratch for the pulse
};

} // namespace game
