#include "game/ui/LevelFailPanel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
/// A linear alpha fade of a graphic towards `alpha`.
engine::TweenHandle FadeGraphic(engine::Graphic& graphic, float alpha, float duration) {
    return engine::UITweens::Fade(graphic, alpha, duration).SetEase(engine::Ease::Linear);
}

void SetAlpha(engine::Graphic& graphic, float alpha) {
    glm::vec4 c = graphic.Color();
    c.a = alpha;
    graphic.SetColor(c);
}
} // namespace

void FailLine::Reflect(engine::TypeBuilder<FailLine>& t) {
    t.Field("cause", &FailLine::cause);
    t.Field("byContains", &FailLine::byContains);
    t.Field("text", &FailLine::text);
}

const std::string& LevelFailPanel::LineFor(const LevelFailReason& reason) const {
    for (const FailLine& line : _reasonLines) {
        if (line.cause == reason.cause &&
            (line.byContains.empty() || reason.by.find(line.byContains) != std::string::npos)) {
            return line.text;
        }
    }
    return _otherwiseLine;
}

void LevelFailPanel::OnCreate() {
    if (auto* text = _reasonText.Get()) {
        SetAlpha(*text, 0.0f);
        text->SetText("");
    }
    engine::Image* image = _transitionImage.Get();
    if (!image) {
        return;
    }
    if (_fadeInDuration <= 0.0f) {
        image->GetGameObject().SetActive(false);
        return;
    }
    // The level arrives from black rather than cutting in: the image starts opaque and clears.
    image->GetGameObject().SetActive(true);
    SetAlpha(*image, 1.0f);
    engine::Ref<engine::Image> fading(image);
    FadeGraphic(*image, 0.0f, _fadeInDuration).OnComplete([fading] {
        if (engine::Image* done = fading.Get()) {
            done->GetGameObject().SetActive(false);
        }
    });
}

void LevelFailPanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        _levelFail = ui->OnLevelFail.Subscribe([this](UIManager*, const OnLevelFailEventArgs& e) {
            engine::Image* image = _transitionImage.Get();
            if (!image) {
                return;
            }
            engine::Tweens::Kill(*image); // a fail during the fade-in fades from where it is
            image->GetGameObject().SetActive(true);
            if (engine::Text* text = _reasonText.Get()) {
                text->SetText(LineFor(e.reason));
                FadeGraphic(*text, 1.0f, e.duration * 0.5f);
            }
            std::function<void()> done = e.OnTransitionComplete;
            FadeGraphic(*image, 1.0f, e.duration).OnComplete([done] {
                if (done) {
                    done();
                }
            });
        });
    }
}

void LevelFailPanel::OnDestroy() {
    if (auto* image = _transitionImage.Get()) {
        engine::Tweens::Kill(*image);
    }
    if (auto* text = _reasonText.Get()) {
        engine::Tweens::Kill(*text);
    }
    _levelFail.Reset();
}

void LevelFailPanel::Reflect(engine::TypeBuilder<LevelFailPanel>& t) {
    t.Field("_transitionImage", &LevelFailPanel::_transitionImage).Required();
    t.Field("_reasonText", &LevelFailPanel::_reasonText);
    t.Field("_reasonLines", &LevelFailPanel::_reasonLines);
    t.Field("_otherwiseLine", &LevelFailPanel::_otherwiseLine);
    t.Field("_fadeInDuration", &LevelFailPanel::_fadeInDuration).Range(0.0f, 5.0f);
}

CLEARWAY_REGISTER(FailLine);
CLEARWAY_REGISTER(LevelFailPanel);

} // namespace game
