#pragma once

#include "engine/content/EnumRegistrar.h"

namespace game {

/// The dashboard's controls, by what they are rather than by their 3D or flat form.
CLEARWAY_ENUM(DashboardControl, None, PushButton, Lever, Wheel);

} // namespace game
