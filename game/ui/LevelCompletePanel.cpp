/*
 * Waits for UIManager's delayed completion event, then writes the score, shows the panel and keeps
 * the event's load action. Nothing is loaded at that point: LoadNextScene, registered by name,
 * runs the kept action when called.
 */
#include "game/ui/LevelCompletePanel.h"
#include "engine/ui/Text.h"

#include "engine/event/MethodRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/goal/PlayerScore.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}
} // namespace

void LevelCompletePanel::OnCreate() {
    SetActive(_uiPanel, false);
}

void LevelCompletePanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        // The handler captures this, so the subscription is held in a member and reset in
        // OnDestroy.
        _delayedComplete =
            ui->OnDelayedLevelComplete.Subscribe([this](UIManager*, const OnLevelCompleteEventArgs& e) {
                if (auto* text = _scoreText.Get()) {
                    PlayerScore* score = PlayerScore::Instance();
                    // The score is read when the event arrives, and shows as 0 if there is no
                    // PlayerScore.
                    text->SetText(std::to_string(score ? score->GetScore() : 0));
                }
                SetActive(_uiPanel, true);
                OnLoadScene = e.OnLoadScene;
            });
    }
}

void LevelCompletePanel::OnDestroy() {
    _delayedComplete.Reset();
}

void LevelCompletePanel::LoadNextScene() {
    // Empty until the completion event has arrived, and calling an empty std::function would
    // throw.
    if (OnLoadScene) {
        OnLoadScene();
    }
}

void LevelCompletePanel::Reflect(engine::TypeBuilder<LevelCompletePanel>& t) {
    t.Field("_uiPanel", &LevelCompletePanel::_uiPanel).Required();
    t.Field("_scoreText", &LevelCompletePanel::_scoreText).Required();
}

CLEARWAY_REGISTER(LevelCompletePanel);
CLEARWAY_REGISTER_METHOD(LevelCompletePanel, LoadNextScene);

} // namespace game
