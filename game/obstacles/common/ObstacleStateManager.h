#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace game {

class PlayerPathFollower;

namespace detail {
/// Logs that `manager`'s initial-state value names no state, once, with the object's path.
void ReportUnknownInitialState(const engine::Component& manager, int64_t value, size_t stateCount);
} // namespace detail

/// What every obstacle's state manager shares: the current state, switching (now or after a delay)
/// and, for obstacles with a brake trigger, the vehicle held there.
///
/// `TManager` derives from it (`class BridgeStateManager : public ObstacleStateManager<
/// BridgeStateManager, BridgeBaseState>`); `TState` is the obstacle's abstract base state, with
/// `EnterState(TManager&)` first and then its reaction (`OnButtonPress`, `OnLeverMoved` or
/// `UpdateState`). The manager owns one object per state as public members, created with it.
template <class TManager, class TState> class ObstacleStateManager : public engine::Component {
public:
    /// Makes `state` current, then enters it; entering runs in full even when `state` is the state
    /// just left.
    void SwitchState(TState& state) {
        _currentState = &state;
        state.EnterState(static_cast<TManager&>(*this));
    }
    /// Switches after `delay` seconds of game time (at least one frame later). Nothing cancels it
    /// but the manager's object being deactivated or destroyed: a later switch does not.
    void DelayedSwitchState(TState& state, float delay) { StartRoutine(SwitchAfter(state, delay)); }

    /// None until the first frame.
    TState* CurrentState() const { return _currentState; }

    /// The vehicle held by the obstacle's brake trigger, or none.
    PlayerPathFollower* GetPlayerPathFollower() const { return _playerPathFollower.Get(); }
    void SetPlayerPathFollower(PlayerPathFollower* follower) { _playerPathFollower.Reset(follower); }

protected:
    /// Enters the state that the initial-state value stands for: the enumeration's values map, in
    /// declaration order, to the states listed (`EnterInitialState(_initialState, {&OpenedState,
    /// &ClosedState})`). A value past the list is reported and the first state is entered.
    template <class Enum> void EnterInitialState(Enum initial, std::initializer_list<TState*> statesInOrder) {
        auto index = static_cast<int64_t>(initial);
        if (index < 0 || index >= static_cast<int64_t>(statesInOrder.size())) {
            detail::ReportUnknownInitialState(*this, index, statesInOrder.size());
            index = 0;
        }
        SwitchState(**(statesInOrder.begin() + index));
    }

private:
    engine::Routine SwitchAfter(TState& state, float delay) {
        co_await engine::Wait{delay};
        SwitchState(state);
    }

    TState* _currentState = nullptr;
    engine::Ref<PlayerPathFollower> _playerPathFollower;
};

} // namespace game
