#pragma once

#include "engine/content/EnumRegistrar.h"

namespace game {

/// The direction a steering control reports for one drag step.
CLEARWAY_ENUM(RotationDir, None, Left, Right);

} // namespace game
