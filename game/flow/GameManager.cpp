#include "game/flow/GameManager.h"

#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"

namespace game {

void GameManager::LevelStart() {
    _completed = false; // a new attempt can be completed again
    OnLevelStart.Raise(this);
}

void GameManager::LevelComplete() {
    if (_completed) {
        engine::Log::Warning("GameManager: the level is already complete; a second completion (another "
                             "finish line?) is ignored");
        return;
    }
    _completed = true;
    OnLevelComplete.Raise(this);
    LevelManager* levelManager = LevelManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(levelManager, "LevelManager")) {
        // Without a level manager there is no next level to go to.
        return;
    }
    int next = levelManager->GetNextSceneIndex();
    // The finished level and its coins are on disk before the panel that confirms them appears.
    if (engine::Preferences* store = engine::Preferences::Current()) {
        store->Save();
    }
    UIManager* ui = UIManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(ui, "UIManager")) {
        return;
    }
    ui->LevelComplete(_levelLoadDelay, [next] { tools::SceneUtils::LoadSpecificScene(next); });
}

void GameManager::LevelFail(const LevelFailReason& reason) {
    _failReason = reason;
    OnLevelFail.Raise(this, _failReason);
    UIManager* ui = UIManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(ui, "UIManager")) {
        return;
    }
    ui->LevelReloadTransition(
        _levelLoadDelay, [] { tools::SceneUtils::ReloadScene(); }, _failReason);
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("_dontDestroyOnLoad", &GameManager::_dontDestroyOnLoad);
    t.Field("_levelLoadDelay", &GameManager::_levelLoadDelay).Range(0, 5);
}

CLEARWAY_REGISTER(GameManager);

} // namespace game
