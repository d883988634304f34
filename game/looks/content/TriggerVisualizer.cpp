/*
 * Registers a marker component that has no fields to load.
 */
#include "game/looks/content/TriggerVisualizer.h"

namespace game {

CLEARWAY_REGISTER(TriggerVisualizer);

} // namespace game
