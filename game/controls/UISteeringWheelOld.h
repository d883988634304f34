// The live 2D canvas form of the steering wheel, raised alongside the 3D UISteeringWheel; "Old" is
// only its name.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/controls/RotationDir.h"

namespace game {

struct OnKnobRotatedEventArgs : engine::EventArgs {
    RotationDir rotationDir = RotationDir::None;
    static void Reflect(engine::TypeBuilder<OnKnobRotatedEventArgs>& t);
};

/// The flat steering knob on a screen-space canvas: turns with the pointer around its centre.
class UISteeringWheelOld : public engine::Component {
public:
    static inline engine::Event<UISteeringWheelOld, OnKnobRotatedEventArgs> OnKnobRotated{"OnKnobRotated"};

    engine::Ref<engine::Transform> _knob;

    /// Bound to the knob's pointer down and drag.
    void OnKnobPressed();
    void OnKnobDragged();
    RotationDir CurrentRotationDir() const { return _rotationDir; }

    static void Reflect(engine::TypeBuilder<UISteeringWheelOld>& t);

private:
    RotationDir _rotationDir = RotationDir::None;
    glm::vec2 _mousePos{0.0f};
    float _angleOffset = 0.0f;
    glm::vec3 _oldUp{0.0f};
};

} // namespace game
