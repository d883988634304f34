/*
 * Registers the marker type, which has no fields to bind.
 */
#include "game/looks/content/PathVisualizer.h"

namespace game {

CLEARWAY_REGISTER(PathVisualizer);

} // namespace game
