/*
 * Turns each hurt event from UIManager into one fade of an image to full alpha and back. The image
 * is inactive between flashes, and _isInTransition spans the whole fade, so a new event cannot
 * start a second tween over a running one.
 */
#include "game/ui/HurtScreen.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
/// A linear alpha fade of an image towards `alpha`.
engine::TweenHandle FadeImage(engine::Image& image, float alpha, float duration) {
    return engine::UITweens::Fade(image, alpha, duration).SetEase(engine::Ease::Linear);
}
} // namespace

void HurtScreen::OnCreate() {
    if (auto* image = _hurtImage.Get()) {
        image->GetGameObject().SetActive(false);
    }
}

void HurtScreen::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        _hurt = ui->OnHurt.Subscribe([this](UIManager*, const OnHurtEventArgs& e) { Flash(e.duration); });
    }
}

void HurtScreen::Flash(float duration) {
    engine::Image* image = _hurtImage.Get();
    // Tested before anything changes, so a dropped request leaves the flag and the image as they
    // were.
    if (_isInTransition || !image) {
        return;
    }
    _isInTransition = true;
    image->GetGameObject().SetActive(true);
    engine::Ref<HurtScreen> self(this);
    // Two yoyo loops make one trip to alpha 1 and one back. The callback checks self first because
    // the component may be gone by then.
    FadeImage(*image, 1.0f, duration).SetLoops(2, engine::LoopType::Yoyo).OnComplete([self] {
        if (!self) {
            return;
        }
        if (auto* img = self->_hurtImage.Get()) {
            img->GetGameObject().SetActive(false);
        }
        self->_isInTransition = false;
    });
}

void HurtScreen::OnDestroy() {
    if (auto* image = _hurtImage.Get()) {
        engine::Tweens::Kill(*image);
    }
    _hurt.Reset();
}

void HurtScreen::Reflect(engine::TypeBuilder<HurtScreen>& t) {
    t.Field("_hurtImage", &HurtScreen::_hurtImage).Required();
}

CLEARWAY_REGISTER(HurtScreen);

} // namespace game
