/*
 * Runs a two-state timer that turns a road mesh and refills an image at each change. OnTick
 * forwards to the current state, which counts down by FrameTime and then switches; the state being
 * entered calls StartTurn with its own angle. The tweens run beside that countdown, so a switch
 * does not wait for a turn to finish.
 */
#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"

#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace game {

float RotatingRoadStateManager::FrameTime() const {
    return engine::Time::DeltaTime();
}

void RotatingRoadStateManager::StartTurn(float angle) {
    // A zero toggle delay switches at every tick: the new turn and fill replace the running ones
    // instead of fighting them.
    if (engine::Image* fill = _fillImage.Get()) {
        // The old tween has to go before the fill is emptied, or it would write its own value over
        // the zero.
        engine::Tweens::Kill(*fill);
        fill->SetFillAmount(0.0f);
        // Accessors that capture only the image fit std::function's inline storage: a turn every
        // few seconds then allocates nothing.
        engine::Tweens::To(
            *fill, [fill] { return fill->FillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, 1.0f,
            _toggleDelay)
            .SetEase(engine::Ease::Linear);
    }
    if (engine::Transform* mesh = _roadMesh.Get()) {
        // With the default 0.2 second turn and 3 second delay the section rests for about 2.8
        // seconds. A turn longer than the delay is cut off here by the next one.
        engine::Tweens::Kill(*mesh);
        engine::Tweens::RotateLocal(*mesh, glm::vec3(0.0f, angle, 0.0f), _rotationDuration);
    }
}

void RotatingRoadStateManager::OnFirstFrame() {
    EnterInitialState(_initialState, {&ConnectedState, &DisconnectedState});
}

void RotatingRoadStateManager::OnTick() {
    if (RotatingRoadBaseState* state = CurrentState()) {
        state->UpdateState(*this);
    }
}

void RotatingRoadStateManager::OnDestroy() {
    // The tweens act on the referenced mesh and image, not on this component, so they are ended
    // explicitly when it goes.
    if (engine::Transform* mesh = _roadMesh.Get()) {
        engine::Tweens::Kill(*mesh);
    }
    if (engine::Image* fill = _fillImage.Get()) {
        engine::Tweens::Kill(*fill);
    }
}

void RotatingRoadStateManager::Reflect(engine::TypeBuilder<RotatingRoadStateManager>& t) {
    t.Field("_initialState", &RotatingRoadStateManager::_initialState);
    t.Field("_roadMesh", &RotatingRoadStateManager::_roadMesh).Required();
    t.Field("_fillImage", &RotatingRoadStateManager::_fillImage).Required();
    t.Field("_connectedAngle", &RotatingRoadStateManager::_connectedAngle).Range(-360, 360);
    t.Field("_disconnectedAngle", &RotatingRoadStateManager::_disconnectedAngle).Range(-360, 360);
    t.Field("_rotationDuration", &RotatingRoadStateManager::_rotationDuration).Range(0, 60);
    t.Field("_toggleDelay", &RotatingRoadStateManager::_toggleDelay).Range(0, 3600);
}

CLEARWAY_REGISTER(RotatingRoadStateManager);

} // namespace game
