/*
 * Shows the score total as text and counts towards each new value over _scoreUpdateDuration. A
 * score event sets the target and restarts the timer, and late ticks then advance the count until
 * it lands on the target. Level start and completion events switch the whole object on or off.
 */
#include "game/goal/ScoreUI.h"
#include "engine/ui/Text.h"
#include "game/goal/PlayerScore.h"

#include "engine/time/Time.h"
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>

namespace game {

// The starting total is shown at once, without a count, and is 0 if there is no score keeper.
void ScoreUI::OnFirstFrame() {
    PlayerScore* score = PlayerScore::Instance();
    _lastScore = score ? score->GetScore() : 0;
    Show(_lastScore);
    if (GameManager* gm = GameManager::Instance()) {
        _levelStart = gm->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GetGameObject().SetActive(_showWhilePlaying); });
        _levelComplete = gm->OnLevelComplete.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GetGameObject().SetActive(_showAtFinish); });
    }
    if (score) {
        _scoreUpdated = score->OnScoreUpdated.Subscribe(
            [this](PlayerScore*, const engine::EventArgs&) { ScoreUpdated(); });
    }
}

// The handlers capture this, so they must not outlive the component.
void ScoreUI::OnDestroy() {
    _levelStart.Reset();
    _levelComplete.Reset();
    _scoreUpdated.Reset();
}

void ScoreUI::ScoreUpdated() {
    PlayerScore* score = PlayerScore::Instance();
    _targetScore = score ? score->GetScore() : _targetScore;
    _currentScoreUpdateDuration = _scoreUpdateDuration;
    _canUpdate = true;
    Step();
}

void ScoreUI::OnLateTick() {
    if (_canUpdate) {
        Step();
    }
}

// The timer runs down after the value is computed, so a count opens on the old score. From 100 to
// 200 over 1 second, 0.25 seconds left gives t = 0.75 and shows 175.
void ScoreUI::Step() {
    int shown;
    if (_currentScoreUpdateDuration > 0.0f) {
        float t = std::clamp(1.0f - _currentScoreUpdateDuration / _scoreUpdateDuration, 0.0f, 1.0f);
        // In double: the difference of two ints may not fit an int.
        double from = _lastScore;
        shown = static_cast<int>(std::floor(from + (static_cast<double>(_targetScore) - from) * t));
        _currentScoreUpdateDuration -= engine::Time::DeltaTime();
    } else {
        // Time is up: landing on the exact target leaves no rounding remainder, and _lastScore
        // becomes the start of the next count.
        shown = _targetScore;
        _canUpdate = false;
        _lastScore = _targetScore;
    }
    Show(shown);
}

void ScoreUI::Show(int value) {
    if (auto* text = _scoreText.Get()) {
        text->SetText(std::to_string(value));
    }
}

void ScoreUI::Reflect(engine::TypeBuilder<ScoreUI>& t) {
    t.Field("_scoreText", &ScoreUI::_scoreText).Required();
    t.Field("_scoreUpdateDuration", &ScoreUI::_scoreUpdateDuration).Range(0.0001, 60);
    t.Field("_showWhilePlaying", &ScoreUI::_showWhilePlaying);
    t.Field("_showAtFinish", &ScoreUI::_showAtFinish);
}

CLEARWAY_REGISTER(ScoreUI);

} // namespace game
