#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class DroneStateManager;

/// The volume on the drone's road part where the vehicle stops: while the drone is empty, a vehicle
/// that enters is stopped and taken on board at once. A vehicle that finds the drone busy drives on.
class DroneEnterTrigger : public engine::Component {
public:
    static inline engine::Event<DroneEnterTrigger> OnCarBraked{"OnCarBraked"};

    engine::Ref<DroneStateManager> _drone;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<DroneEnterTrigger>& t);
};

} // namespace game
