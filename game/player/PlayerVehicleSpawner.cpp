#include "game/player/PlayerVehicleSpawner.h"

#include "engine/core/World.h"
#include "foundation/logging/DebugUtils.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/VehicleSO.h"
#include "game/ui/VehicleCardUI.h"

namespace game {

void PlayerVehicleSpawner::OnCreate() {
    _playerPathFollower.Reset(GetGameObject().GetComponent<PlayerPathFollower>());
}

void PlayerVehicleSpawner::OnEnable() {
    // Subscribed on enable: the menu picks the stored vehicle on its own first frame, which comes
    // after every on-enable of the scene.
    _cardPicked = VehicleCardUI::OnCardPicked.Subscribe(
        [this](VehicleCardUI*, const OnCardPickedEventArgs& args) { VehicleCardUI_OnCardPicked(args); });
}

void PlayerVehicleSpawner::OnDisable() {
    _cardPicked.Reset();
}

void PlayerVehicleSpawner::VehicleCardUI_OnCardPicked(const OnCardPickedEventArgs& args) {
    VehicleSO* vehicle = args.vehicleSO.Get();
    engine::GameObject* container = _vehicleContainer.Get();
    if (!vehicle || !container) {
        return;
    }
    engine::Transform& parent = container->GetTransform();
    // Only the first child goes; the engine removes it at the end of the frame, so the old and the
    // new model stand side by side until then.
    if (parent.ChildCount() > 0) {
        engine::Destroy(&parent.GetChild(0)->GetGameObject());
    }
    if (const engine::GameObject* model = vehicle->vehiclePrefab.Get()) {
        engine::Instantiate(*model, &parent);
    } else {
        tools::DebugUtils::LogError("The vehicle " + vehicle->AssetName() + " has no model");
    }
    if (PlayerPathFollower* follower = _playerPathFollower.Get()) {
        follower->SetTopSpeed(vehicle->topSpeed);
        follower->SetAcceleration(vehicle->acceleration);
    }
}

void PlayerVehicleSpawner::Reflect(engine::TypeBuilder<PlayerVehicleSpawner>& t) {
    t.Field("_vehicleContainer", &PlayerVehicleSpawner::_vehicleContainer).Required();
}

CLEARWAY_REGISTER(PlayerVehicleSpawner);

} // namespace game
