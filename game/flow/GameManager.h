#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/flow/LevelFailReason.h"
#include "game/progress/StarRule.h"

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
    /// Completes the level once per attempt (from LevelStart): the stars and best score are
    /// recorded, the counters and the next scene follow, and all of it is saved before the panel
    /// shows. A second call in the same attempt (a vehicle meeting two finish lines) is logged and
    /// ignored, so progress never advances twice and no level is skipped.
    ///
    /// A level replayed from the map records its stars and best score only: the campaign's
    /// counters stay, and the panel's button goes back to the map. After the campaign's last level
    /// the button opens the ending (build.json's "ending" menu), whose CONTINUE goes on to the level
    /// the counters wrapped to.
    void LevelComplete();
    /// What the last completion earned (build index -1 before one).
    const LevelResult& Result() const { return _result; }
    bool IsLevelComplete() const { return _completed; }
    /// Fails the level for `reason`: raises OnLevelFail with it, keeps it for FailReason() and has
    /// the UI run the fail panel's fade, after which the scene reloads.
    void LevelFail(const LevelFailReason& reason = {});
    /// Why the level last failed (cause None until it does).
    const LevelFailReason& FailReason() const { return _failReason; }

    static void Reflect(engine::TypeBuilder<GameManager>& t);

protected:
    void OnAwake() override;

private:
    LevelFailReason _failReason;
    LevelResult _result;
    bool _completed = false; // a level scene has a manager of its own, so this holds for one level
};

} // namespace game
