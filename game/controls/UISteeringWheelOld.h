// The live 2D canvas form of the steering wheel, raised alongside the 3D UISteeringWheel; "Old" is
// only its name.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/tween/TweenHandle.h"

#include "game/controls/RotationDir.h"
#include <glm/gtc/quaternion.hpp>

namespace game {

struct OnKnobRotatedEventArgs : engine::EventArgs {
    RotationDir rotationDir = RotationDir::None;
    static void Reflect(engine::TypeBuilder<OnKnobRotatedEventArgs>& t);
};

/// The flat steering knob on a screen-space canvas: turns with the pointer around its centre, and
/// let go turns back to where it rests in `_returnDuration` seconds (only drags report turns, so
/// what it steers stays put).
class UISteeringWheelOld : public engine::Component {
public:
    static inline engine::Event<UISteeringWheelOld, OnKnobRotatedEventArgs> OnKnobRotated{"OnKnobRotated"};

    engine::Ref<engine::Transform> _knob;
    float _returnDuration = 0.25f;

    /// Bound to the knob's pointer down, drag and up.
    void OnKnobPressed();
    void OnKnobDragged();
    void OnKnobReleased();
    RotationDir CurrentRotationDir() const { return _rotationDir; }

    static void Reflect(engine::TypeBuilder<UISteeringWheelOld>& t);

private:
    RotationDir _rotationDir = RotationDir::None;
    glm::vec2 _mousePos{0.0f};
    float _angleOffset = 0.0f;
    glm::vec3 _oldUp{0.0f};
    glm::quat _rest{1.0f, 0.0f, 0.0f, 0.0f};
    bool _restKnown = false;
    engine::TweenHandle _return;
};

} // namespace game
