#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/tween/TweenHandle.h"

#include "game/controls/RotationDir.h"
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Camera;
}

namespace game {

struct OnSteeringWheelRotatedEventArgs : engine::EventArgs {
    RotationDir rotationDir = RotationDir::None;
    static void Reflect(engine::TypeBuilder<OnSteeringWheelRotatedEventArgs>& t);
};

/// The dashboard's steering wheel: turns with the pointer and reports the direction of each drag
/// step. Let go, the wheel turns back to where it rests in `_returnDuration` seconds, like a
/// sprung wheel: what it steers (the crane's swing, the drone's flight) stays where the turns took
/// it, since only the player's drag reports turns.
class UISteeringWheel : public engine::Component {
public:
    static inline engine::Event<UISteeringWheel> OnSteeringWheelTouched{"OnSteeringWheelTouched"};
    static inline engine::Event<UISteeringWheel, OnSteeringWheelRotatedEventArgs> OnSteeringWheelRotated{
        "OnSteeringWheelRotated"};
    static inline engine::Event<UISteeringWheel> OnSteeringWheelReleased{"OnSteeringWheelReleased"};

    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Transform> _steeringWheel;
    float _returnDuration = 0.25f;

    RotationDir CurrentRotationDir() const { return _rotationDir; }

    void OnPointerPress() override;
    void OnPointerDrag() override;
    void OnPointerRelease() override;
    static void Reflect(engine::TypeBuilder<UISteeringWheel>& t);

private:
    /// The pointer's angle around the wheel in the world x/y plane (radians); false on a miss.
    bool PointerAngle(float& theta) const;

    RotationDir _rotationDir = RotationDir::None;
    float _angleOffset = 0.0f;
    glm::vec3 _oldUp{0.0f};
    glm::quat _rest{1.0f, 0.0f, 0.0f, 0.0f};
    bool _restKnown = false;
    engine::TweenHandle _return;
};

} // namespace game
