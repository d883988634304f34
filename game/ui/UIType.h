#pragma once

#include "engine/content/EnumRegistrar.h"

namespace game {

/// Which dashboard a level uses: the flat canvas controls or the 3D ones.
CLEARWAY_ENUM(UIType, TwoDimensional, ThreeDimensional);

} // namespace game
