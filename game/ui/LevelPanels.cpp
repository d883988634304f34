/*
 * Runs the start screen, the completion panel, the fail fade and the hurt flash of a level.
 * LevelStart passes the start on to GameManager, clears the start screen and picks a dashboard by
 * UIManager's UI type. The other three hide their visuals in OnCreate, subscribe to a UIManager
 * event in OnFirstFrame and hold that subscription until OnDestroy. The completion panel stores
 * the event's load action for a later call, while the fail panel runs its callback as soon as the
 * fade ends.
 */
#include "game/ui/LevelPanels.h"

#include "engine/event/MethodRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"
#include "game/goal/PlayerScore.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    // An empty reference is skipped, so callers can pass optional objects unchecked.
    if (object) {
        object->SetActive(active);
    }
}

/// A linear alpha fade of an image towards `alpha`.
engine::TweenHandle FadeImage(engine::Image& image, float alpha, float duration) {
    return engine::UITweens::Fade(image, alpha, duration).SetEase(engine::Ease::Linear);
}
} // namespace

void LevelStartPanel::OnCreate() {
    // Both dashboards start hidden because LevelStart reveals at most one of them and hides
    // neither.
    SetActive(_twoDimensionalDashboard, false);
    SetActive(_threeDimensionalDashboard, false);
    SetActive(_vehicleSelectionMenuUI, true);
}

void LevelStartPanel::OnFirstFrame() {
    if (auto* text = _levelNoText.Get()) {
        // The number comes from the saved preferences, with the constant as default: a stored 7
        // shows "Level - 7".
        int level =
            engine::Prefs::GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, ConstUtils::DEFAULT_IN_GAME_LEVEL_COUNT);
        text->SetText("Level - " + std::to_string(level));
    }
}

void LevelStartPanel::LevelStart() {
    // If there is no GameManager the start is not passed on, but the screen still changes over
    // below.
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        gm->LevelStart();
    }
    SetActive(_hintPanel, false);
    if (auto* text = _levelNoText.Get()) {
        text->GetGameObject().SetActive(false);
    }
    if (UIManager* ui = UIManager::Instance()) {
        // The two types are tested by name, so another value leaves both dashboards hidden.
        if (ui->TypeOfUI() == UIType::ThreeDimensional) {
            SetActive(_threeDimensionalDashboard, true);
        } else if (ui->TypeOfUI() == UIType::TwoDimensional) {
            SetActive(_twoDimensionalDashboard, true);
        }
    }
}

void LevelStartPanel::Reflect(engine::TypeBuilder<LevelStartPanel>& t) {
    t.Field("_hintPanel", &LevelStartPanel::_hintPanel).Required();
    t.Field("_levelNoText", &LevelStartPanel::_levelNoText).Required();
    t.Field("_twoDimensionalDashboard", &LevelStartPanel::_twoDimensionalDashboard).Required();
    t.Field("_threeDimensionalDashboard", &LevelStartPanel::_threeDimensionalDashboard).Required();
    // The one field here not marked required; SetActive copes with it being empty.
    t.Field("_vehicleSelectionMenuUI", &LevelStartPanel::_vehicleSelectionMenuUI);
}

void LevelCompletePanel::OnCreate() {
    SetActive(_uiPanel, false);
}

void LevelCompletePanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        // The handler uses this, so the subscription must not outlive the panel; OnDestroy resets
        // it.
        _delayedComplete =
            ui->OnDelayedLevelComplete.Subscribe([this](UIManager*, const OnLevelCompleteEventArgs& e) {
                if (auto* text = _scoreText.Get()) {
                    PlayerScore* score = PlayerScore::Instance();
                    // Falls back to 0 when no PlayerScore exists.
                    text->SetText(std::to_string(score ? score->GetScore() : 0));
                }
                SetActive(_uiPanel, true);
                // Stored, not run: the level stays up until LoadNextScene is called. A later event
                // replaces the stored action.
                OnLoadScene = e.OnLoadScene;
            });
    }
}

void LevelCompletePanel::OnDestroy() {
    _delayedComplete.Reset();
}

void LevelCompletePanel::LoadNextScene() {
    // The action is empty before the completion event, and calling an empty std::function throws.
    if (OnLoadScene) {
        OnLoadScene();
    }
}

void LevelCompletePanel::Reflect(engine::TypeBuilder<LevelCompletePanel>& t) {
    t.Field("_uiPanel", &LevelCompletePanel::_uiPanel).Required();
    t.Field("_scoreText", &LevelCompletePanel::_scoreText).Required();
}

void LevelFailPanel::OnCreate() {
    if (auto* image = _transitionImage.Get()) {
        image->GetGameObject().SetActive(false);
    }
}

void LevelFailPanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        _levelFail = ui->OnLevelFail.Subscribe([this](UIManager*, const OnLevelFailEventArgs& e) {
            engine::Image* image = _transitionImage.Get();
            // With no image there is no fade, and so no call of the event's callback either.
            if (!image) {
                return;
            }
            image->GetGameObject().SetActive(true);
            // The lambda below takes its own copy, because the fade may finish after e has gone
            // out of scope.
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
        // Stops a fade still running on the image when the panel is destroyed.
        engine::Tweens::Kill(*image);
    }
    _levelFail.Reset();
}

void LevelFailPanel::Reflect(engine::TypeBuilder<LevelFailPanel>& t) {
    t.Field("_transitionImage", &LevelFailPanel::_transitionImage).Required();
}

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
    // One flash at a time: a hurt event during a fade is dropped, not queued, and its duration is
    // ignored.
    if (_isInTransition || !image) {
        return;
    }
    _isInTransition = true;
    image->GetGameObject().SetActive(true);
    // Captured instead of the bare this, so the completion callback can test whether the component
    // still exists.
    engine::Ref<HurtScreen> self(this);
    // The first loop raises alpha to 1, the second brings it back; the callback follows the
    // second.
    FadeImage(*image, 1.0f, duration).SetLoops(2, engine::LoopType::Yoyo).OnComplete([self] {
        if (!self) {
            return;
        }
        if (auto* img = self->_hurtImage.Get()) {
            img->GetGameObject().SetActive(false);
        }
        // Cleared last, which lets the next hurt event start a new flash.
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

CLEARWAY_REGISTER(LevelStartPanel);
CLEARWAY_REGISTER(LevelCompletePanel);
CLEARWAY_REGISTER(LevelFailPanel);
CLEARWAY_REGISTER(HurtScreen);
CLEARWAY_REGISTER_METHOD(LevelStartPanel, LevelStart);
CLEARWAY_REGISTER_METHOD(LevelCompletePanel, LoadNextScene);

} // namespace game
