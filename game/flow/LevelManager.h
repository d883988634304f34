#pragma once

#include "foundation/singleton/Singleton.h"

namespace game {

/// Advances the persisted level counters when a level is completed, wrapping after the last level.
class LevelManager : public tools::Singleton<LevelManager> {
public:
    /// The build index to load after the current level; advances "LastPlayedSceneIndex" and
    /// "InGameLevelCount", so it is called once per completed level.
    int GetNextSceneIndex();

    /// Where the campaign stands: the stored last-played level and level number. On fresh
    /// preferences (neither key stored) a level opened directly (`--scene N`) is the campaign's
    /// level, numbered by its build index, so its label and NEXT follow it; a fresh boot at the first
    /// level reads the same as the defaults.
    struct Position {
        int sceneIndex = 3;
        int levelNumber = 1;
    };
    static Position CampaignPosition();

    int TotalSceneCount() const { return _totalSceneCount; }
    int FirstLevelSceneIndex() const { return _firstLevelSceneIndex; }

    static void Reflect(engine::TypeBuilder<LevelManager>& t);

protected:
    void OnAwake() override;

private:
    int _totalSceneCount = 23;
    int _firstLevelSceneIndex = 3;
};

} // namespace game
