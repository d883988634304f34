#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class PlayerPathFollower;
class VehicleCardUI;
struct OnCardPickedEventArgs;

/// On the player vehicle: whenever a card of the vehicle menu is picked, puts that vehicle's model
/// under the container and hands its top speed and acceleration to the path follower.
class PlayerVehicleSpawner : public engine::Component {
public:
    engine::Ref<engine::GameObject> _vehicleContainer;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<PlayerVehicleSpawner>& t);

private:
    void VehicleCardUI_OnCardPicked(const OnCardPickedEventArgs& args);

    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Subscription _cardPicked;
};

} // namespace game
