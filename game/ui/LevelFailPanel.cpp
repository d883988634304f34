/*
 * Runs the black image at both ends of a try: it clears when the level is created and closes again
 * when the level fails. On a failure the handler picks the reason line and tip, leaves them in
 * FailMemory for the next try, shows them through ShowWords and fades the image to opaque. The
 * event's callback runs only when that fade completes. A graphic's running fade is killed before a
 * new one starts, so two never pull on the same alpha.
 */
#include "game/ui/LevelFailPanel.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/flow/FailMemory.h"
#include "game/ui/LevelFailTips.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
/// A linear alpha fade of a graphic towards `alpha`.
engine::TweenHandle FadeGraphic(engine::Graphic& graphic, float alpha, float duration) {
    return engine::UITweens::Fade(graphic, alpha, duration).SetEase(engine::Ease::Linear);
}

// Changes only the alpha and keeps the authored colour.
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

// The cause must be equal and byContains must occur somewhere in the path, with case counting:
// "Car" matches "Road/Car2" but not "Road/car2". An empty byContains leaves only the cause to
// decide.
bool FailLine::Matches(const LevelFailReason& reason) const {
    return cause == reason.cause && (byContains.empty() || reason.by.find(byContains) != std::string::npos);
}

// List order decides, so a line for one object has to stand before a line for the same cause with
// an empty byContains. The reference points into this panel's own fields.
const std::string& LevelFailPanel::LineFor(const LevelFailReason& reason) const {
    for (const FailLine& line : _reasonLines) {
        if (line.Matches(reason)) {
            return line.text;
        }
    }
    return _otherwiseLine;
}

const std::string& LevelFailPanel::TipFor(const LevelFailReason& reason) const {
    // The level's own tips win; the defaults are tried only when there is no current set or
    // nothing in it matches.
    if (const LevelFailTips* tips = LevelFailTips::Current()) {
        if (const std::string* tip = tips->TipFor(reason)) {
            return *tip;
        }
    }
    for (const FailLine& tip : _defaultTips) {
        if (tip.Matches(reason)) {
            return tip.text;
        }
    }
    // Static because the function returns a reference, which would dangle if it pointed to a local
    // string.
    static const std::string none;
    return none;
}

void LevelFailPanel::ShowWords(const LevelFailReason& reason) {
    const std::string& tip = TipFor(reason);
    if (engine::Image* plate = _plate.Get()) {
        engine::Tweens::Kill(*plate);
        plate->GetGameObject().SetActive(true);
        FadeGraphic(*plate, _plateAlpha, _wordsFadeDuration);
    }
    if (engine::Text* text = _reasonText.Get()) {
        engine::Tweens::Kill(*text);
        text->SetText(LineFor(reason));
        FadeGraphic(*text, 1.0f, _wordsFadeDuration);
    }
    if (engine::Text* text = _tipText.Get()) {
        engine::Tweens::Kill(*text);
        text->SetText(tip);
        // An empty tip fades to zero, so the text stays invisible while the reason still comes up.
        FadeGraphic(*text, tip.empty() ? 0.0f : 1.0f, _wordsFadeDuration);
    }
}

void LevelFailPanel::OnCreate() {
    for (engine::Text* text : {_reasonText.Get(), _tipText.Get()}) {
        if (text) {
            SetAlpha(*text, 0.0f);
            text->SetText("");
        }
    }
    if (engine::Image* plate = _plate.Get()) {
        // Read before SetAlpha zeroes it, since ShowWords fades the plate back to this value; in
        // the other order the plate would never show.
        _plateAlpha = plate->Color().a;
        SetAlpha(*plate, 0.0f);
        plate->GetGameObject().SetActive(false);
    }
    engine::Image* image = _transitionImage.Get();
    if (!image) {
        return;
    }
    // A duration of zero means no fade-in: the image is hidden straight away and no tween is made.
    if (_fadeInDuration <= 0.0f) {
        image->GetGameObject().SetActive(false);
        return;
    }
    // The level arrives from black rather than cutting in: the image starts opaque and clears.
    image->GetGameObject().SetActive(true);
    SetAlpha(*image, 1.0f);
    // The callback runs when the fade ends, so it holds a Ref and asks again for the image instead
    // of keeping the raw pointer.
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
            if (const engine::Scene* scene = GetGameObject().GetScene()) {
                // Stored under the scene's name, the same key HintText uses to take the words on
                // the next try. This has to come before the fade's callback, which may leave the
                // scene.
                FailMemory::Note(scene->Name(), e.reason);
                FailMemory::NoteWords(scene->Name(), LineFor(e.reason), TipFor(e.reason));
            }
            ShowWords(e.reason);
            // Copied because the event's arguments are a reference, while the fade completes after
            // this handler has returned.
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
    // Ends the fades this panel started on the image, both texts and the plate, so none goes on
    // after it is destroyed.
    if (auto* image = _transitionImage.Get()) {
        engine::Tweens::Kill(*image);
    }
    for (engine::Text* text : {_reasonText.Get(), _tipText.Get()}) {
        if (text) {
            engine::Tweens::Kill(*text);
        }
    }
    if (auto* plate = _plate.Get()) {
        engine::Tweens::Kill(*plate);
    }
    _levelFail.Reset();
}

void LevelFailPanel::Reflect(engine::TypeBuilder<LevelFailPanel>& t) {
    t.Field("_transitionImage", &LevelFailPanel::_transitionImage).Required();
    t.Field("_reasonText", &LevelFailPanel::_reasonText);
    t.Field("_reasonLines", &LevelFailPanel::_reasonLines);
    t.Field("_otherwiseLine", &LevelFailPanel::_otherwiseLine);
    t.Field("_fadeInDuration", &LevelFailPanel::_fadeInDuration).Range(0.0f, 5.0f);
    t.Field("_tipText", &LevelFailPanel::_tipText);
    t.Field("_plate", &LevelFailPanel::_plate);
    t.Field("_defaultTips", &LevelFailPanel::_defaultTips);
    t.Field("_wordsFadeDuration", &LevelFailPanel::_wordsFadeDuration).Range(0.0f, 5.0f);
}

CLEARWAY_REGISTER(FailLine);
CLEARWAY_REGISTER(LevelFailPanel);

} // namespace game
