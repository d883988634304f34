#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/machines/IPickable.h"
#include "game/machines/rock/RockElevatedState.h"
#include "game/machines/rock/RockGroundedState.h"
#include "game/obstacles/common/ObstacleStateManager.h"

namespace game {

class RockRaycast;

/// A rock on the road that machines can carry: grounded (checking for road below) or elevated
/// (carried, or falling after a drop).
class RockStateManager : public ObstacleStateManager<RockStateManager, RockBaseState>, public IPickable {
public:
    RockGroundedState GroundedState;
    RockElevatedState ElevatedState;

    /// Elevated at once; the duration is not used.
    void Pick(float duration) override;
    /// Grounded again `duration` seconds later (at least one frame, even for 0).
    void Drop(float duration) override;

    RockRaycast* GetRockRaycast() const { return _rockRaycast.Get(); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<RockStateManager>& t);

private:
    engine::Ref<RockRaycast> _rockRaycast;
};

} // namespace game
