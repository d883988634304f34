/*
 * Drives two endless yoyo tweens and a timed loading bar. The hand and text hints start their
 * tween in OnCreate and kill it in OnDisable, while the bar counts time in OnTick and requests the
 * game scene once the count is reached.
 */
#include "game/ui/HintsAndSplash.h"

#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/SceneIndex.h"

namespace game {

void HintHand::OnCreate() {
    // The target is an absolute local x, unlike HintText below, which multiplies the value it
    // starts from.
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

void HintText::OnCreate() {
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

void SplashBar::OnCreate() {
    // Holds the seconds counted so far, not a point in time.
    _startTime = 0.0f;
    _isLoading = true;
    if (auto* fill = _fillMask.Get()) {
        fill->SetFillAmount(0.0f);
    }
}

void SplashBar::OnTick() {
    // Tested before this tick's time is added, so the load comes one tick after the count reaches
    // _loadingTime. Clearing _isLoading keeps later ticks from requesting the scene again.
    if (_startTime >= _loadingTime && _isLoading) {
        _isLoading = false;
        tools::SceneUtils::LoadSpecificScene(SceneIndex::GAME);
        return;
    }
    _startTime += engine::Time::DeltaTime();
    if (auto* fill = _fillMask.Get()) {
        // With _loadingTime 3, a count of 1.5 fills half the bar.
        fill->SetFillAmount(_startTime / _loadingTime);
    }
}

void SplashBar::Reflect(engine::TypeBuilder<SplashBar>& t) {
    t.Field("_fillMask", &SplashBar::_fillMask).Required();
    t.Field("_loadingTime", &SplashBar::_loadingTime).Range(1, 10);
}

CLEARWAY_REGISTER(HintHand);
CLEARWAY_REGISTER(HintText);
CLEARWAY_REGISTER(SplashBar);

} // namespace game
