/*
 * Swings the transform's local scale between its starting value and a multiple of it, from
 * creation until the component is disabled.
 */
#include "game/ui/HintText.h"

#include "engine/tween/Tweens.h"

namespace game {

void HintText::OnCreate() {
    // The factor multiplies the current scale: 1.2 on a scale of 2 gives 2.4.
    engine::Tweens::ScaleLocal(GetTransform(), GetTransform().LocalScale() * _targetScaleFactor,
                               _scaleDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void HintText::OnDisable() {
    engine::Tweens::Kill(GetTransform());
}

void HintText::Reflect(engine::TypeBuilder<HintText>& t) {
    t.Field("_targetScaleFactor", &HintText::_targetScaleFactor).Range(1, 5);
    t.Field("_scaleDuration", &HintText::_scaleDuration).Range(0, 60);
}

CLEARWAY_REGISTER(HintText);

} // namespace game
