#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>

namespace game {

/// A runner moved sideways within its lane — local x between −range and +range — by the keyboard's
/// "Horizontal" axis or by dragging a finger, while its model leans into the turn. Put it under
/// something that carries it forward (a PathFollower). Reacts once the level has started.
class RunnerController : public engine::Component {
public:
    engine::Ref<engine::Transform> _modelToRotate;
    float _horizontalRange = 2.0f;
    /// Lean angle about the up axis (degrees).
    float _rotationRange = 7.0f;
    float _rotationDuration = 0.1f;
    float _keyboardSpeed = 3.0f;
    /// Divides the finger's movement (a fraction of the screen width per second).
    float _touchSpeed = 0.1f;

    void EnableControl() { _canControl = true; }
    void DisableControl() { _canControl = false; }
    bool CanControl() const { return _canControl; }
    /// Starts the lean tween to these local angles.
    void SetRotation(const glm::vec3& localEulerDegrees);
    float TouchPosition() const { return _xPosition; }

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RunnerController>& t);

private:
    void KeyboardStep();
    void TouchStep();
    void Lean(float input, float threshold);
    void SetLocalX(float x);

    float _xPosition = 0.0f;
    bool _canControl = false;
    /// The lean the model is turning to (a tween is started only when it changes).
    float _leanTarget = 0.0f;
    bool _leanStarted = false;
    engine::Subscription _levelStart;
};

} // namespace game
