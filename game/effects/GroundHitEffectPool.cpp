/*
 * Registers the landing burst pool, whose pooling comes from GenericObjectPool.
 */
#include "game/effects/GroundHitEffectPool.h"

namespace game {

CLEARWAY_REGISTER(GroundHitEffectPool);

} // namespace game
