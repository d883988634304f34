#include "game/goal/PlayerScore.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {
/// The total stays at the 32-bit limits instead of wrapping (it is saved as a 32-bit int).
int SaturateToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

void PlayerScore::OnCreate() {
    if (s_Instance) {
        tools::DebugUtils::LogError("An instance of " + GetGameObject().Name() + " already exists!");
    }
    s_Instance.Reset(this);
    _score = engine::Prefs::GetInt(ConstUtils::TOTAL_SCORE, 0);
}

void PlayerScore::OnTick() {
    // Debug shortcuts for trying the shop.
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
        AddScore(50);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::S)) {
        SubtractScore(50);
    }
}

void PlayerScore::AddScore(int value) {
    _score = SaturateToInt(static_cast<int64_t>(_score) + value);
    Changed();
}

void PlayerScore::SubtractScore(int value) {
    _score = SaturateToInt(static_cast<int64_t>(_score) - value);
    Changed();
}

void PlayerScore::Changed() {
    engine::Prefs::SetInt(ConstUtils::TOTAL_SCORE, _score);
    OnScoreUpdated.Raise(this);
}

void CollectableSO::Reflect(engine::TypeBuilder<CollectableSO>& t) { t.Field("value", &CollectableSO::value); }

void Collectable::OnTriggerEnter(engine::Collider& other) {
    auto* score = other.GetGameObject().GetComponentInParent<IHasScore>();
    if (!score) {
        return;
    }
    engine::Transform& self = GetTransform();
    engine::Ref<Collectable> me(this);
    float duration = _scaleDuration;
    engine::Tweens::ScaleLocal(self, self.LocalScale() * _scaleFactor, duration).OnComplete([me, duration] {
        if (!me) {
            return;
        }
        engine::Tweens::ScaleLocal(me->GetTransform(), glm::vec3(0.0f), duration).OnComplete([me] {
            if (me) {
                engine::Destroy(&me->GetGameObject());
            }
        });
    });
    score->AddScore(_collectableSO ? _collectableSO->value : 0);
}

void Collectable::OnDestroy() { engine::Tweens::Kill(GetTransform()); }

void Collectable::Reflect(engine::TypeBuilder<Collectable>& t) {
    t.Field("_collectableSO", &Collectable::_collectableSO).Required();
    t.Field("_scaleFactor", &Collectable::_scaleFactor).Range(0, 100);
    t.Field("_scaleDuration", &Collectable::_scaleDuration).Range(0, 60);
}

void ScoreUI::OnFirstFrame() {
    PlayerScore* score = PlayerScore::Instance();
    _lastScore = score ? score->GetScore() : 0;
    Show(_lastScore);
    if (GameManager* gm = GameManager::Instance()) {
        _levelStart = gm->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GetGameObject().SetActive(false); });
        _levelComplete = gm->OnLevelComplete.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GetGameObject().SetActive(true); });
    }
    if (score) {
        _scoreUpdated =
            score->OnScoreUpdated.Subscribe([this](PlayerScore*, const engine::EventArgs&) { ScoreUpdated(); });
    }
}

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

void ScoreUI::Step() {
    int shown;
    if (_currentScoreUpdateDuration > 0.0f) {
        float t = std::clamp(1.0f - _currentScoreUpdateDuration / _scoreUpdateDuration, 0.0f, 1.0f);
        // In double: the difference of two ints may not fit an int.
        double from = _lastScore;
        shown = static_cast<int>(std::floor(from + (static_cast<double>(_targetScore) - from) * t));
        _currentScoreUpdateDuration -= engine::Time::DeltaTime();
    } else {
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
}

CLEARWAY_REGISTER(PlayerScore);
CLEARWAY_REGISTER(CollectableSO);
CLEARWAY_REGISTER(Collectable);
CLEARWAY_REGISTER(ScoreUI);

} // namespace game
