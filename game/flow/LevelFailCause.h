#pragma once

#include "engine/content/EnumRegistrar.h"

namespace game {

/// What ended a level in failure. `RoadLost`: the road check found no road under the vehicle (it
/// drove off, or the road under it moved away, as a bridge raised beneath it). `Hit`: a hazard
/// wrecked it. `Fell`: it dropped out of play (for the machines that carry it and the ramp's jumps).
/// `Stuck`: it came to rest where nothing will move it again (thrown off its path onto solid ground,
/// not held by a brake, not carried), so the player is not left watching it forever.
CLEARWAY_ENUM(LevelFailCause, None, RoadLost, Hit, Fell, Stuck);

} // namespace game
