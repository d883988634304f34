/*
 * Fills the level-complete panel from the score and the level's result once the UI manager raises
 * its delayed event. That handler writes the amounts, activates the panel, stores the event's load
 * action and hands the result to ShowResult. ShowResult darkens every star and starts the
 * LightStars routine, which calls LightStar for each earned one. LoadNextScene later runs the
 * stored action.
 */
#include "game/ui/LevelCompletePanel.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include "engine/event/MethodRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/goal/PlayerScore.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/StarRule.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Skips a reference that is not set, so the optional map button needs no check at the call.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}
} // namespace

/// The star pops from this size back to its own.
constexpr float STAR_POP = 1.6f;
constexpr float STAR_POP_SECONDS = 0.25f;

void LevelCompletePanel::OnCreate() {
    SetActive(_uiPanel, false);
}

// A new best leaves the number out, because the earnings under the caption are that score;
// otherwise a best of 1230 gives "EARNED   BEST 1,230".
std::string LevelCompletePanel::BestLine(const LevelResult& result) {
    if (result.newBestScore) {
        return "EARNED   NEW BEST!";
    }
    return "EARNED   BEST " + Grouped(result.bestScore);
}

void LevelCompletePanel::ShowResult(const LevelResult& result) {
    // Without a valid build index or any best stars the caption keeps the text it already has.
    if (auto* best = _bestText.Get(); best && result.buildIndex >= 0 && result.bestStars > 0) {
        best->SetText(BestLine(result));
    }
    for (size_t i = 0; i < _stars.size(); ++i) {
        if (auto* star = _stars[i].Get()) {
            star->SetColor(_unearnedColor);
        }
    }
    // Bounded by both lists, so a scene with fewer or more texts than there are rules stays in
    // range.
    for (size_t i = 0; i < _starRules.size() && i < StarRule::LINES.size(); ++i) {
        if (auto* rule = _starRules[i].Get()) {
            rule->SetText(StarRule::LINES[i]);
            rule->SetColor(_unearnedRuleColor);
        }
    }
    _starsShown = 0;
    StartRoutine(LightStars(result));
}

// Takes the result by value: the routine goes on after ShowResult has returned, when a reference
// to the caller's result might no longer hold.
engine::Routine LevelCompletePanel::LightStars(LevelResult result) {
    // The earned stars are counted first so the loop can tell which is the last. With rules 0 and
    // 2 earned, earned is 2: star 0 lights at lit 1 and a wait follows, rule 1 is skipped without
    // a wait, and star 2 lights at lit 2 as the last, with nothing to wait for after it.
    int earned = 0;
    for (int i = 0; i < 3; ++i) {
        earned += result.Earned(i) ? 1 : 0;
    }
    co_await engine::Wait{_firstStarDelay};
    int lit = 0;
    for (int i = 0; i < 3; ++i) {
        if (!result.Earned(i)) {
            continue;
        }
        ++lit;
        LightStar(i, lit == earned);
        if (lit < earned) {
            co_await engine::Wait{_starInterval};
        }
    }
}

// Picture, rule text and sound are each optional here, but _starsShown and the vibration go ahead
// without them, so the count follows the earned stars and not the pictures.
void LevelCompletePanel::LightStar(int index, bool last) {
    ++_starsShown;
    // Stays at -1 when the star has no picture or no RectTransform; otherwise it becomes the
    // middle of the star's screen extent.
    float screenX = -1.0f;
    if (static_cast<size_t>(index) < _stars.size()) {
        if (auto* star = _stars[static_cast<size_t>(index)].Get()) {
            star->SetColor(_earnedColor);
            engine::Transform& t = star->GetTransform();
            // The size jumps to STAR_POP at once and the tween brings it back to 1, so a star's
            // own scale has to be 1.
            t.SetLocalScale(glm::vec3(STAR_POP));
            engine::Tweens::ScaleLocalUniform(t, 1.0f, STAR_POP_SECONDS);
            if (const auto* rt = star->GetComponent<engine::RectTransform>()) {
                screenX = (rt->ScreenMin().x + rt->ScreenMax().x) * 0.5f;
            }
        }
    }
    if (static_cast<size_t>(index) < _starRules.size()) {
        if (auto* rule = _starRules[static_cast<size_t>(index)].Get()) {
            rule->SetColor(_earnedRuleColor);
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayStar(screenX);
    }
    tools::VibrationUtils::VibrateDevice(last ? tools::VibrationScale::Medium : tools::VibrationScale::Light);
}

void LevelCompletePanel::OnFirstFrame() {
    if (UIManager* ui = UIManager::Instance()) {
        _delayedComplete =
            ui->OnDelayedLevelComplete.Subscribe([this](UIManager*, const OnLevelCompleteEventArgs& e) {
                PlayerScore* score = PlayerScore::Instance();
                // With no PlayerScore the amounts fall back to zero and the panel still opens.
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
                    // The value of one coin is worked back from the sum: 6 coins worth 60 read
                    // "Coins  6 × 10 = +60". The check on collected avoids a division by zero when
                    // no coin was picked up.
                    coins->SetText(fmt::format("Coins  {} \u00d7 {} = +{}", collected,
                                               collected ? coinsValue / collected : 0, Grouped(coinsValue)));
                }
                if (LevelPlay::IsMapReplay()) {
                    if (auto* label = _nextLabel.Get()) {
                        label->SetText(_backToMapLabel);
                    }
                    SetActive(_mapButton, false);
                }
                SetActive(_uiPanel, true);
                // Kept for LoadNextScene, which can be pressed long after this event and its
                // arguments are gone.
                OnLoadScene = e.OnLoadScene;
                if (const GameManager* gm = GameManager::Instance()) {
                    ShowResult(gm->Result());
                }
            });
    }
}

std::string LevelCompletePanel::Grouped(int value) {
    // Widened before the sign is flipped, because the lowest int has no positive counterpart in an
    // int.
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1230 that
        // is at i = 1, with three left, giving "1,230"; the i > 0 test keeps 180 from becoming
        // ",180".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void LevelCompletePanel::OnDestroy() {
    _delayedComplete.Reset();
    // LightStar's pop tweens run on the stars' transforms, so they are killed there and not
    // through this panel.
    for (auto& star : _stars) {
        if (auto* image = star.Get()) {
            engine::Tweens::Kill(image->GetTransform());
        }
    }
}

void LevelCompletePanel::LoadNextScene() {
    // Empty until the delayed event has arrived, so an early press does nothing.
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
    t.Field("_bestText", &LevelCompletePanel::_bestText);
    t.Field("_stars", &LevelCompletePanel::_stars);
    t.Field("_starRules", &LevelCompletePanel::_starRules);
    t.Field("_nextLabel", &LevelCompletePanel::_nextLabel);
    t.Field("_mapButton", &LevelCompletePanel::_mapButton);
    t.Field("_backToMapLabel", &LevelCompletePanel::_backToMapLabel);
    t.Field("_earnedColor", &LevelCompletePanel::_earnedColor);
    t.Field("_unearnedColor", &LevelCompletePanel::_unearnedColor);
    t.Field("_earnedRuleColor", &LevelCompletePanel::_earnedRuleColor);
    t.Field("_unearnedRuleColor", &LevelCompletePanel::_unearnedRuleColor);
    t.Field("_firstStarDelay", &LevelCompletePanel::_firstStarDelay).Range(0.0f, 5.0f);
    t.Field("_starInterval", &LevelCompletePanel::_starInterval).Range(0.0f, 5.0f);
}

CLEARWAY_REGISTER(LevelCompletePanel);
CLEARWAY_REGISTER_METHOD(LevelCompletePanel, LoadNextScene);

} // namespace game
