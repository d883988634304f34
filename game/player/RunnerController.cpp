/*
 * Turns keyboard and touch input into a sideways offset of this object and a lean of its model.
 * OnTick does nothing until the level-start event or EnableControl sets _canControl. It then runs
 * the keyboard step before the touch step, so in a frame where a finger moves, the drag's position
 * replaces the keyboard's. Both steps move through SetLocalX and lean through Lean, which hands
 * the chosen angle to SetRotation.
 */
#include "game/player/RunnerController.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"

#include <algorithm>

namespace game {

void RunnerController::OnFirstFrame() {
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        // The handler captures this, so its subscription is kept in a member and dropped in
        // OnDestroy. Without a GameManager, control stays off until EnableControl is called.
        _levelStart = gameManager->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { _canControl = true; });
    }
}

void RunnerController::OnDestroy() {
    // The tween runs on the model's transform, which need not belong to this object, so it is
    // stopped explicitly.
    if (engine::Transform* model = _modelToRotate.Get()) {
        engine::Tweens::Kill(*model);
    }
    _levelStart.Reset();
}

void RunnerController::OnTick() {
    if (!_canControl) {
        return;
    }
    KeyboardStep();
    TouchStep();
}

void RunnerController::SetLocalX(float x) {
    glm::vec3 local = GetTransform().LocalPosition();
    local.x = x;
    GetTransform().SetLocalPosition(local);
}

void RunnerController::KeyboardStep() {
    float axis = engine::Input::GetAxis("Horizontal");
    // At speed 3, an axis value of 1 over a 0.02 s frame moves 0.06 units.
    float h = axis * _keyboardSpeed * engine::Time::DeltaTime();
    // The keyboard leaves _xPosition alone, so a later drag goes on from where the finger left it.
    SetLocalX(std::clamp(GetTransform().LocalPosition().x + h, -_horizontalRange, _horizontalRange));
    Lean(axis, ConstUtils::KEYBOARD_ROTATION_THRESHOLD);
}

void RunnerController::TouchStep() {
    int width = std::max(engine::Screen::Width(), 1);
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        engine::Touch touch = engine::Input::GetTouch(i);
        switch (touch.phase) {
        case engine::TouchPhase::Began:
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Canceled:
            break;
        case engine::TouchPhase::Moved:
            // Dividing by _touchSpeed means a smaller value moves the runner faster. A 54-pixel
            // move on a 1080-pixel screen is 0.05 of the width; over 0.1 that gives 0.5, and over
            // a 0.02 s frame 0.01 units. The floor keeps a _touchSpeed of 0 from dividing by zero.
            _xPosition = std::clamp(_xPosition + engine::Time::DeltaTime() *
                                                     (touch.deltaPosition.x / static_cast<float>(width)) /
                                                     std::max(_touchSpeed, 1e-4f),
                                    -_horizontalRange, _horizontalRange);
            SetLocalX(_xPosition);
            Lean(touch.deltaPosition.x, ConstUtils::MOBILE_ROTATION_THRESHOLD);
            break;
        case engine::TouchPhase::Ended:
            SetRotation(glm::vec3(0.0f));
            break;
        default:
            tools::DebugUtils::LogError("Unknown touch state");
            break;
        }
    }
}

// A non-zero input within the threshold matches no case and keeps the current lean, so small
// jitter does not flip it.
void RunnerController::Lean(float input, float threshold) {
    if (input > threshold) {
        SetRotation(glm::vec3(0.0f, _rotationRange, 0.0f));
    }
    if (input < -threshold) {
        SetRotation(glm::vec3(0.0f, -_rotationRange, 0.0f));
    }
    if (input == 0.0f) {
        SetRotation(glm::vec3(0.0f));
    }
}

void RunnerController::SetRotation(const glm::vec3& localEulerDegrees) {
    engine::Transform* model = _modelToRotate.Get();
    if (!model) {
        return;
    }
    // Restarting the same lean every frame would only restart its ease (and cost a tween a frame):
    // a new tween starts when the lean changes.
    if (_leanStarted && _leanTarget == localEulerDegrees.y && localEulerDegrees.x == 0.0f &&
        localEulerDegrees.z == 0.0f) {
        return;
    }
    // Lets the first call through even for angle 0, which _leanTarget already holds at the start.
    _leanStarted = true;
    _leanTarget = localEulerDegrees.y;
    // Ends the previous lean first, so that two tweens do not drive the same rotation.
    engine::Tweens::Kill(*model);
    engine::Tweens::RotateLocal(*model, localEulerDegrees, _rotationDuration);
}

void RunnerController::Reflect(engine::TypeBuilder<RunnerController>& t) {
    t.Field("_modelToRotate", &RunnerController::_modelToRotate).Required();
    t.Field("_horizontalRange", &RunnerController::_horizontalRange).Range(0, 10);
    t.Field("_rotationRange", &RunnerController::_rotationRange).Range(0, 360);
    t.Field("_rotationDuration", &RunnerController::_rotationDuration).Range(0, 1000);
    t.Field("_keyboardSpeed", &RunnerController::_keyboardSpeed).Range(0, 1000);
    t.Field("_touchSpeed", &RunnerController::_touchSpeed).Range(0, 1000);
}

CLEARWAY_REGISTER(RunnerController);

} // namespace game
