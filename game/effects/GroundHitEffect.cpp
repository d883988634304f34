/*
 * Registers the landing burst component, whose behaviour comes from the PooledEffect template.
 */
#include "game/effects/GroundHitEffect.h"

namespace game {

CLEARWAY_REGISTER(GroundHitEffect);

} // namespace game
