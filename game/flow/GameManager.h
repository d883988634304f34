#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"

namespace game {

/// Announces the three moments of a level's life and hands the scene change to the UI manager.
class GameManager : public tools::Singleton<GameManager> {
public:
    engine::Event<GameManager> OnLevelStart{"OnLevelStart"};
    engine::Event<GameManager> OnLevelComplete{"OnLevelComplete"};
    engine::Event<GameManager> OnLevelFail{"OnLevelFail"};

    /// Wait before the complete panel is shown; length of the fail fade (seconds, 0..5).
    float _levelLoadDelay = 1.0f;

    void LevelStart();
    void LevelComplete();
    void LevelFail();

    static void Reflect(engine::TypeBuilder<GameManager>& t);
};

} // namespace game
