#include "game/audio/HapticManager.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(HapticManager);

namespace {
void Vibrate() {
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Medium);
}
} // namespace

void HapticManager::Reflect(engine::TypeBuilder<HapticManager>& t) {
    t.Field("_dontDestroyOnLoad", &HapticManager::_dontDestroyOnLoad);
}

void HapticManager::OnFirstFrame() {
    _subscriptions.push_back(PlayerPathFollower::OnEngineStop.Subscribe(
        [](PlayerPathFollower*, const engine::EventArgs&) { Vibrate(); }));
    // The traffic car's and the rock's hits and the crane's pick-up join here, in that order, as
    // they come into the game.
    _subscriptions.push_back(
        PlayerLandState::OnLand.Subscribe([](PlayerLandState*, const OnLandEventArgs&) { Vibrate(); }));
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _subscriptions.push_back(gameManager->OnLevelComplete.Subscribe(
            [](GameManager*, const engine::EventArgs&) { Vibrate(); }));
    }
}

void HapticManager::OnDestroy() {
    for (auto& subscription : _subscriptions) {
        subscription.Reset();
    }
    _subscriptions.clear();
}

} // namespace game
