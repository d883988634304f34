/*
 * Turns a held mouse drag into a heading and walks the object along the ground. Each frame reads
 * the pointer, updates the anchor and the smoothed heading, turns the body part of the way, then
 * moves it along its own forward axis. Input is ignored until control is on, which the level start
 * event does. Turning and moving both need a drag past the threshold, and moving also needs a
 * ground hit.
 */
#include "game/player/JoystickController.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

void JoystickController::OnFirstFrame() {
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _levelStart = gameManager->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { _canControl = true; });
    }
}

void JoystickController::OnDestroy() {
    // The handler captures this, so the subscription has to end with the component.
    _levelStart.Reset();
}

void JoystickController::OnTick() {
    if (!_canControl) {
        return;
    }
    _currentPosition = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        _startPosition = _currentPosition;
    }
    if (engine::Input::GetMouseButton(0)) {
        float d = glm::distance(_currentPosition, _startPosition);
        if (d > _turnThreshold) {
            _canMove = true;
            // With a limit of 1000, a pointer 1200 pixels from the anchor pulls the anchor 200
            // pixels after it, so reversing takes effect after at most 1000 pixels of travel.
            if (d > _sensitivity) {
                // Pulled along the line to the pointer, so it trails at the longest drag. (Pulling it
                // along the smoothed heading would drop it on the pointer after a fast flick from
                // rest, when the heading is still zero, and lose the drag.)
                _startPosition = _currentPosition - (_currentPosition - _startPosition) / d * _sensitivity;
            }
            glm::vec2 offset = _currentPosition - _startPosition;
            float length = glm::length(offset);
            glm::vec2 n = length > 1e-5f ? offset / length : glm::vec2(0.0f);
            _currentDirection = n;
            float k = std::clamp(_positionSmoothingFactor, 0.0f, 1.0f);
            // Screen y feeds world z. With a factor of 0.5, a heading starting at 0 towards 1 goes
            // 0.5, 0.75, 0.875 on successive frames.
            _direction = glm::vec3(_direction.x + (n.x - _direction.x) * k, 0.0f,
                                   _direction.z + (n.y - _direction.z) * k);
        } else {
            _canMove = false;
        }

        engine::Transform& self = GetTransform();
        // A zero heading cannot be normalized. It can occur mid-drag: at factor 0.5, reversing
        // from (1, 0) to (-1, 0) passes through exactly zero, and the body keeps its rotation for
        // that frame.
        if (glm::dot(_direction, _direction) >= 1e-10f && _canMove) {
            glm::quat look = glm::quatLookAtLH(glm::normalize(_direction), glm::vec3(0, 1, 0));
            glm::quat target = look * glm::angleAxis(glm::radians(360.0f * engine::Time::SmoothDeltaTime()),
                                                     glm::vec3(0, 1, 0));
            glm::quat present = self.Rotation();
            // A quaternion and its negative are the same rotation, hence the absolute value; above
            // the limit the two are under about 0.2 degrees apart.
            if (std::abs(glm::dot(target, present)) <= 0.999999f) {
                self.SetRotation(glm::slerp(present, target, _rotationSmoothingFactor));
            }
        }
        if (_canMove) {
            const engine::Transform* origin = _rayOrigin.Get();
            glm::vec3 from = origin ? origin->Position() : self.Position();
            engine::RaycastHit hit;
            // No ground within reach means no step, but the body can still turn, so a driver
            // stopped at an edge can steer back.
            if (engine::Physics::Raycast(from, glm::vec3(0, -1, 0), _rayDistance, _groundLayerMask, hit)) {
                self.SetPosition(self.Position() + self.Forward() * (_speed * engine::Time::DeltaTime()));
            }
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        _canMove = false;
    }
}

void JoystickController::Reflect(engine::TypeBuilder<JoystickController>& t) {
    t.Field("_speed", &JoystickController::_speed).Range(0, 1000);
    t.Field("_positionSmoothingFactor", &JoystickController::_positionSmoothingFactor).Range(0, 1);
    t.Field("_rotationSmoothingFactor", &JoystickController::_rotationSmoothingFactor).Range(0, 1);
    t.Field("_turnThreshold", &JoystickController::_turnThreshold).Range(0, 100000);
    t.Field("_sensitivity", &JoystickController::_sensitivity).Range(0, 100000);
    t.Field("_rayOrigin", &JoystickController::_rayOrigin).Required();
    t.Field("_rayDistance", &JoystickController::_rayDistance).Range(0, 10000);
    t.Field("_groundLayerMask", &JoystickController::_groundLayerMask);
}

CLEARWAY_REGISTER(JoystickController);

} // namespace game
