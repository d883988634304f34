#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/controls/ControlSubscription.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/ramp/RampBusyState.h"
#include "game/obstacles/ramp/RampDownState.h"
#include "game/obstacles/ramp/RampUpState.h"

namespace engine {
class Animator;
}

namespace game {

class RampDirectionalArrowGroup;
class UIPushButton;
class UIPushButtonOld;

/// A ramp in the road, raised (the vehicle jumps) or lowered (it drives on flat), toggled by the
/// push buttons and played by its animator. Locked while the vehicle is on it; it never stops the
/// vehicle.
class RampStateManager : public ObstacleStateManager<RampStateManager, RampBaseState> {
public:
    CLEARWAY_NESTED_ENUM(RampState, Up, Down);

    RampUpState UpState;
    RampDownState DownState;
    RampBusyState BusyState;
    /// The state to go back to when the vehicle leaves the ramp (none before it first arrives).
    RampBaseState* LastState = nullptr;

    RampState _initialState = RampState::Up;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<game::RampDirectionalArrowGroup> _rampDirectionalArrowGroup;

    engine::Animator* Animator() const { return _animator.Get(); }
    game::RampDirectionalArrowGroup* RampDirectionalArrowGroup() const {
        return _rampDirectionalArrowGroup.Get();
    }

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RampStateManager>& t);

private:
    void UIPushButton_OnPushButtonPressed(UIPushButton* sender, const engine::EventArgs& args);
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld* sender, const engine::EventArgs& args);

    ControlSubscription _pushButtons;
};

} // namespace game
