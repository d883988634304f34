/*
 * Gives the same medium vibration for six game events. OnFirstFrame subscribes to five events that
 * belong to classes and to one that belongs to the GameManager instance, and stores the handles in
 * _subscriptions. OnDestroy releases them together with the manager.
 */
#include "game/audio/HapticManager.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/flow/GameManager.h"
#include "game/machines/crane/CranePickUpState.h"
#include "game/machines/rock/RockCollision.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(HapticManager);

namespace {
void Vibrate() {
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Medium);
}
} // namespace

// The flag is inherited from the Singleton base, which does not reflect it, so the subclass has to
// list it for content to set it.
void HapticManager::Reflect(engine::TypeBuilder<HapticManager>& t) {
    t.Field("_dontDestroyOnLoad", &HapticManager::_dontDestroyOnLoad);
}

void HapticManager::OnFirstFrame() {
    // The handlers capture nothing and ignore their arguments, so a null sender would make no
    // difference here.
    _subscriptions.push_back(PlayerPathFollower::OnEngineStop.Subscribe(
        [](PlayerPathFollower*, const engine::EventArgs&) { Vibrate(); }));
    _subscriptions.push_back(TrafficCarCollision::OnHit.Subscribe(
        [](TrafficCarCollision*, const engine::EventArgs&) { Vibrate(); }));
    _subscriptions.push_back(
        RockCollision::OnHit.Subscribe([](RockCollision*, const engine::EventArgs&) { Vibrate(); }));
    _subscriptions.push_back(CranePickUpState::OnCranePickedUp.Subscribe(
        [](CranePickUpState*, const OnCranePickedUpEventArgs&) { Vibrate(); }));
    _subscriptions.push_back(
        PlayerLandState::OnLand.Subscribe([](PlayerLandState*, const OnLandEventArgs&) { Vibrate(); }));
    // Level completion is raised by an instance, so it needs a GameManager; without one the five
    // subscriptions above still work.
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
