/*
 * Answers UIManager's fail event by fading an image to full alpha, then runs the callback that
 * came with the event. What follows the fade is thus up to the sender of the event; this panel
 * only times it.
 */
#include "game/ui/LevelFailPanel.h"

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

void LevelFailPanel::OnCreate() {
    if (auto* image = _transitionImage.Get()) {
        image->GetGameObject().SetActive(false);
    }
}

void LevelFailPanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        _levelFail = ui->OnLevelFail.Subscribe([this](UIManager*, const OnLevelFailEventArgs& e) {
            engine::Image* image = _transitionImage.Get();
            // Without an image the handler ends here, and the event's callback is not run.
            if (!image) {
                return;
            }
            image->GetGameObject().SetActive(true);
            // Copied out of the event arguments, since the fade may end after this handler has
            // returned and e is only a reference.
            std::function<void()> done = e.OnTransitionComplete;
            FadeImage(*image, 1.0f, e.duration).OnComplete([done] {
                if (done) {
                    done();
                }
            });
        });
    }
}

void LevelFailPanel::OnDestroy() {
    if (auto* image = _transitionImage.Get()) {
        // The fade targets the image, so it is killed through the image.
        engine::Tweens::Kill(*image);
    }
    _levelFail.Reset();
}

void LevelFailPanel::Reflect(engine::TypeBuilder<LevelFailPanel>& t) {
    t.Field("_transitionImage", &LevelFailPanel::_transitionImage).Required();
}

CLEARWAY_REGISTER(LevelFailPanel);

} // namespace game
