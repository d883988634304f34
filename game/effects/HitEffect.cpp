#include "game/effects/HitEffect.h"

namespace game {

CLEARWAY_REGISTER(HitEffect);
CLEARWAY_REGISTER(GroundHitEffect);
CLEARWAY_REGISTER(HitEffectPool);
CLEARWAY_REGISTER(GroundHitEffectPool);

} // namespace game
