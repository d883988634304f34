#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

/// The volume on the road under the crane: a vehicle entering it stops there, for the crane's ray
/// to find. It knows no crane.
class CranePickUpTrigger : public engine::Component {
public:
    static inline engine::Event<CranePickUpTrigger> OnCarBraked{"OnCarBraked"};

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<CranePickUpTrigger>& t);
};

} // namespace game
