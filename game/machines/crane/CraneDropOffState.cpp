/*
 * Waits out the fall after a release: entering schedules the return to the empty state, so ticks
 * and presses have nothing to do.
 */
#include "game/machines/crane/CraneDropOffState.h"

#include "game/machines/crane/CraneStateManager.h"

namespace game {

void CraneDropOffState::EnterState(CraneStateManager& crane) {
    crane.DelayedSwitchState(crane.EmptyState, crane.ApproximateDropDuration());
}

void CraneDropOffState::UpdateState(CraneStateManager&) {}

void CraneDropOffState::OnButtonPress(CraneStateManager&) {}

} // namespace game
