/*
 * Starts one endless back-and-forth tween on the hand's transform at creation and kills it when
 * the component is disabled.
 */
#include "game/ui/HintHand.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game {

void HintHand::OnCreate() {
    const auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    _startX = rect ? rect->AnchoredPosition().x : GetTransform().LocalPosition().x;
    // Loops of -1 never finish by themselves, so OnDisable has to kill the tween through this same
    // transform.
    engine::Tweens::MoveLocalX(GetTransform(), _targetPositionOnX, _moveDuration)
        .SetSnapping(false)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void HintHand::OnDisable() {
    engine::Tweens::Kill(GetTransform());
}

void HintHand::Reflect(engine::TypeBuilder<HintHand>& t) {
    t.Field("_targetPositionOnX", &HintHand::_targetPositionOnX).Range(0, 100000);
    t.Field("_moveDuration", &HintHand::_moveDuration).Range(0, 60);
}

CLEARWAY_REGISTER(HintHand);

} // namespace game
