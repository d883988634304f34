#include "game/effects/HitEffect.h"

namespace game {

CLEARWAY_REGISTER(HitEffect);

} // namespace game
