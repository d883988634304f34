#include "game/goal/Prison.h"

namespace game {

CLEARWAY_REGISTER(Prison);

} // namespace game
