#include "game/flow/GameManager.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/LevelManager.h"
#include "game/goal/PlayerScore.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"
#include "game/progress/LevelVisit.h"
#include "game/ui/UIManager.h"

#include <functional>

namespace game {

namespace {
int ActiveScene() {
    const engine::World* world = engine::World::Current();
    return world ? world->ActiveSceneIndex() : -1;
}
} // namespace

void GameManager::OnAwake() {
    Singleton<GameManager>::OnAwake();
    LevelVisit::Opened(ActiveScene());
}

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
    const int level = ActiveScene();
    const PlayerScore* score = PlayerScore::Instance();
    _result = StarRule::Measure(level, LevelVisit::Fails(),
                                score ? score->LevelFee() + score->LevelCollectedValue() : 0);
    LevelVisit::End();
    if (LevelRecords::IsLevel(level)) {
        const LevelRecord before = LevelRecords::Get(level);
        LevelRecords::Record(level, _result.Stars(), _result.score);
        const LevelRecord after = LevelRecords::Get(level);
        _result.bestStars = after.stars;
        _result.bestScore = after.bestScore;
        _result.newBestScore = !before.Finished() || _result.score > before.bestScore;
    }
    std::function<void()> onNext;
    if (LevelPlay::IsMapReplay()) {
        // A replay from the map leaves the campaign where it was: no next level is asked for.
        onNext = [] {
            LevelPlay::EndMapReplay();
            if (!LevelPlay::OpenMap()) {
                tools::SceneUtils::LoadSpecificScene(LevelRecords::CampaignSceneIndex());
            }
        };
    } else {
        LevelManager* levelManager = LevelManager::Instance();
        if (!tools::ComponentExtensions::IsNotNull(levelManager, "LevelManager")) {
            // Without a level manager there is no next level to go to.
            if (engine::Preferences* store = engine::Preferences::Current()) {
                store->Save();
            }
            return;
        }
        const int next = levelManager->GetNextSceneIndex();
        const engine::World* world = engine::World::Current();
        const int ending = world ? world->MenuSceneIndex("ending") : -1;
        // The campaign's last level wraps the counters to the first level; the ending comes between.
        const bool wrapped = LevelRecords::IsLevel(level) && level == world->SandboxStartIndex() - 1 &&
                             next == LevelRecords::FirstLevelSceneIndex();
        const int open = wrapped && ending >= 0 ? ending : next;
        onNext = [open] { tools::SceneUtils::LoadSpecificScene(open); };
    }
    // The finished level, its stars and its coins are on disk before the panel that confirms them.
    if (engine::Preferences* store = engine::Preferences::Current()) {
        store->Save();
    }
    UIManager* ui = UIManager::Instance();
    if (!tools::ComponentExtensions::IsNotNull(ui, "UIManager")) {
        return;
    }
    ui->LevelComplete(_levelLoadDelay, std::move(onNext));
}

void GameManager::LevelFail(const LevelFailReason& reason) {
    _failReason = reason;
    // The reload that follows stays in this visit (and, from the map, in the map replay).
    LevelVisit::Failed();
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
