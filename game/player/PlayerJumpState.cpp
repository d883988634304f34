#include "game/player/PlayerJumpState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"

namespace game {} // namespace game
