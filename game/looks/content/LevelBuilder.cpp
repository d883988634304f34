/*
 * Registers the marker type, which has no fields to bind.
 */
#include "game/looks/content/LevelBuilder.h"

namespace game {

CLEARWAY_REGISTER(LevelBuilder);

} // namespace game
