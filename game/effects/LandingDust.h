#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class PlayerLandState;
struct OnLandEventArgs;

/// On the vehicle: a dust burst from the ground-hit pool where it lands after a jump, for vehicle
/// models without their own CarVisualEffects (which take the puff themselves).
class LandingDust : public engine::Component {
public:
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LandingDust>& t) {}

private:
    void PlayerLandState_OnLand(PlayerLandState* sender, const OnLandEventArgs& args);

    engine::Subscription _land;
};

} // namespace game
