#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/glm.hpp>

namespace game {

/// A free driver steered like a virtual joystick: a press sets the stick's anchor, dragging away
/// from it sets the heading (the screen's x and y are the world's x and z), the body turns towards
/// the heading and drives forward while there is ground under its ray origin. Reacts once the
/// level has started.
class JoystickController : public engine::Component {
public:
    float _speed = 5.0f;
    float _positionSmoothingFactor = 0.5f;
    float _rotationSmoothingFactor = 0.25f;
    /// Drags shorter than this (pixels) do nothing.
    float _turnThreshold = 10.0f;
    /// The longest drag (pixels): beyond it the anchor is pulled along behind the pointer.
    float _sensitivity = 1000.0f;
    engine::Ref<engine::Transform> _rayOrigin;
    float _rayDistance = 10.0f;
    engine::LayerMask _groundLayerMask;

    void EnableControl() { _canControl = true; }
    void DisableControl() { _canControl = false; }
    bool CanControl() const { return _canControl; }
    bool CanMove() const { return _canMove; }
    glm::vec2 StartPosition() const { return _startPosition; }
    glm::vec3 Direction() const { return _direction; }

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<JoystickController>& t);

private:
    glm::vec2 _currentPosition{0.0f};
    glm::vec2 _startPosition{0.0f};
    glm::vec3 _direction{0.0f};
    glm::vec2 _currentDirection{0.0f};
    bool _canMove = false;
    bool _canControl = false;
    engine::Subscription _levelStart;
};

} // namespace game
