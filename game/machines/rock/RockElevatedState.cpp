/*
 * Does nothing on entry or update, which suspends the road check while this state is current.
 */
#include "game/machines/rock/RockElevatedState.h"

namespace game {

void RockElevatedState::EnterState(RockStateManager&) {}

void RockElevatedState::UpdateState(RockStateManager&) {}

} // namespace game
