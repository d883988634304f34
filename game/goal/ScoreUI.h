#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Text;
}

namespace game {

/// The on-screen total: hidden while the level is played, counts up to each new value.
class ScoreUI : public engine::Component {
public:
    engine::Ref<engine::Text> _scoreText;
    float _scoreUpdateDuration = 1.0f;
    /// Keep the total on screen while the level is played (otherwise it hides at the start and
    /// comes back at the finish).
    bool _showWhilePlaying = false;
    /// Bring the total back when the level is completed (off where the complete panel shows its own
    /// total, so the two do not lie on top of each other).
    bool _showAtFinish = true;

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
