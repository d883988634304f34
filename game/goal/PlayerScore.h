#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/goal/IHasScore.h"

namespace engine {
class Text;
}

namespace game {

/// The player's persisted score total: written to "TotalScore" on every change.
class PlayerScore : public engine::Component, public IHasScore {
public:
    engine::Event<PlayerScore> OnScoreUpdated{"OnScoreUpdated"};

    /// The running scene's score (the newest one created).
    static PlayerScore* Instance() { return s_Instance.Get(); }

    void AddScore(int value) override;
    void SubtractScore(int value) override;
    int GetScore() const override { return _score; }

    void OnCreate() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<PlayerScore>& t) {}

private:
    void Changed();

    static inline engine::Ref<PlayerScore> s_Instance;
    int _score = 0;
};

/// A kind of collectable and the score it pays.
class CollectableSO : public engine::DataAsset {
public:
    int value = 0;
    static void Reflect(engine::TypeBuilder<CollectableSO>& t);
};

/// A pick-up on the road: pays its value to whatever keeps a score and vanishes with a grow-shrink.
class Collectable : public engine::Component {
public:
    engine::Ref<CollectableSO> _collectableSO;
    float _scaleFactor = 2.0f;
    float _scaleDuration = 0.5f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<Collectable>& t);
};

/// The on-screen total: hidden while the level is played, counts up to each new value.
class ScoreUI : public engine::Component {
public:
    engine::Ref<engine::Text> _scoreText;
    float _scoreUpdateDuration = 1.0f;

    void OnFirstFrame() override;
    void OnLateTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<ScoreUI>& t);

private:
    void ScoreUpdated();
    void Step();
    void Show(int value);

    int _lastScore = 0;
    int _targetScore = 0;
    float _currentScoreUpdateDuration = 0.0f;
    bool _canUpdate = false;
    engine::Subscription _levelStart, _levelComplete, _scoreUpdated;
};

} // namespace game
