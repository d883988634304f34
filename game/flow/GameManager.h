#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/flow/LevelFailReason.h"

namespace game {

/// Announces the three moments of a level's life and hands the scene change to the UI manager.
class GameManager : public tools::Singleton<GameManager> {
public:
    engine::Event<GameManager> OnLevelStart{"OnLevelStart"};
    engine::Event<GameManager> OnLevelComplete{"OnLevelComplete"};
    /// Carries why the level failed (handlers taking plain EventArgs still fit).
    engine::Event<GameManager, LevelFailReason> OnLevelFail{"OnLevelFail"};

    /// Wait before the complete panel is shown; length of the fail fade (seconds, 0..5).
    float _levelLoadDelay = 1.0f;

    void LevelStart();
    /// Completes the level once per attempt (from LevelStart): the fee, the counters and the next
    /// scene follow the first call. A second call in the same attempt (a vehicle meeting two finish
    /// lines) is logged and ignored, so progress never advances twice and no level is skipped.
    void LevelComplete();
    bool IsLevelComplete() const { return _completed; }
    /// Fails the level for `reason`: raises OnLevelFail with it, keeps it for FailReason() and has
    /// the UI run the fail panel's fade, after which the scene reloads.
    void LevelFail(const LevelFailReason& reason = {});
    /// Why the level last failed (cause None until it does).
    const LevelFailReason& FailReason() const { return _failReason; }

    static void Reflect(engine::TypeBuilder<GameManager>& t);

private:
    LevelFailReason _failReason;
    bool _completed = false; // a level scene has a manager of its own, so this holds for one level
};

} // namespace game
