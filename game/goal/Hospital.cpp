#include "game/goal/Hospital.h"

namespace game {

CLEARWAY_REGISTER(Hospital);

} // namespace game
