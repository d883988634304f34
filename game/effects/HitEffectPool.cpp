/*
 * Registers the hit burst pool, whose pooling comes from GenericObjectPool.
 */
#include "game/effects/HitEffectPool.h"

namespace game {

CLEARWAY_REGISTER(HitEffectPool);

} // namespace game
