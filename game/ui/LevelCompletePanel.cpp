#include "game/ui/LevelCompletePanel.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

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
        _delayedComplete =
            ui->OnDelayedLevelComplete.Subscribe([this](UIManager*, const OnLevelCompleteEventArgs& e) {
                PlayerScore* score = PlayerScore::Instance();
                const int fee = score ? score->LevelFee() : 0;
                const int collected = score ? score->LevelCollected() : 0;
                const int coinsValue = score ? score->LevelCollectedValue() : 0;
                if (auto* text = _scoreText.Get()) {
                    text->SetText("+" + Grouped(fee + coinsValue));
                }
                if (auto* total = _totalText.Get()) {
                    total->SetText("TOTAL  " + Grouped(score ? score->GetScore() : 0));
                }
                if (auto* feeText = _feeText.Get()) {
                    feeText->SetText(fmt::format("Fee  +{}", Grouped(fee)));
                }
                if (auto* coins = _coinsText.Get()) {
                    coins->SetText(fmt::format("Coins  {} \u00d7 {} = +{}", collected,
                                               collected ? coinsValue / collected : 0, Grouped(coinsValue)));
                }
                SetActive(_uiPanel, true);
                OnLoadScene = e.OnLoadScene;
            });
    }
}

std::string LevelCompletePanel::Grouped(int value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void LevelCompletePanel::OnDestroy() {
    _delayedComplete.Reset();
}

void LevelCompletePanel::LoadNextScene() {
    if (OnLoadScene) {
        OnLoadScene();
    }
}

void LevelCompletePanel::Reflect(engine::TypeBuilder<LevelCompletePanel>& t) {
    t.Field("_uiPanel", &LevelCompletePanel::_uiPanel).Required();
    t.Field("_scoreText", &LevelCompletePanel::_scoreText).Required();
    t.Field("_totalText", &LevelCompletePanel::_totalText);
    t.Field("_feeText", &LevelCompletePanel::_feeText);
    t.Field("_coinsText", &LevelCompletePanel::_coinsText);
}

CLEARWAY_REGISTER(LevelCompletePanel);
CLEARWAY_REGISTER_METHOD(LevelCompletePanel, LoadNextScene);

} // namespace game
