#pragma once

#include "engine/content/EnumRegistrar.h"

namespace tools {

/// Which value of a ShaderPropertyValue applies: a colour, a vector, a float (Float and Range), or
/// a texture (TexEnv).
CLEARWAY_ENUM(ShaderPropertyType, Color = 0, Vector = 1, Float = 2, Range = 3, TexEnv = 4);

} // namespace tools
