/*
 * Bobs the whole group with an endless tween, while the ramp's up and down states turn the single
 * arrows. The two do not disturb each other: one changes position, the other rotation.
 */
#include "game/obstacles/ramp/RampDirectionalArrowGroup.h"

#include "engine/tween/Tweens.h"

namespace game {

void RampDirectionalArrowGroup::OnFirstFrame() {
    // With the default duration, rising takes 0.5 seconds and a full cycle 1 second.
    engine::Tweens::MoveLocalY(GetTransform(), _targetYValue, _moveDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void RampDirectionalArrowGroup::OnDestroy() {
    // The endless tween never finishes by itself, so it is ended along with its target.
    engine::Tweens::Kill(GetTransform());
}

void RampDirectionalArrowGroup::FaceUpwards() {
    TurnArrows(0.0f);
}

void RampDirectionalArrowGroup::FaceDownwards() {
    TurnArrows(180.0f);
}

void RampDirectionalArrowGroup::TurnArrows(float x) {
    for (auto& arrow : _directionalArrowArray) {
        if (engine::Transform* t = arrow.Get()) {
            // Replaces the whole local rotation; authored y and z angles become 0.
            t->SetLocalEulerAngles(glm::vec3(x, 0.0f, 0.0f));
        }
    }
}

void RampDirectionalArrowGroup::Reflect(engine::TypeBuilder<RampDirectionalArrowGroup>& t) {
    t.Field("_directionalArrowArray", &RampDirectionalArrowGroup::_directionalArrowArray);
    t.Field("_targetYValue", &RampDirectionalArrowGroup::_targetYValue).Range(-100, 100);
    t.Field("_moveDuration", &RampDirectionalArrowGroup::_moveDuration).Range(0, 60);
}

CLEARWAY_REGISTER(RampDirectionalArrowGroup);

} // namespace game
