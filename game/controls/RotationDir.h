#pragma once

namespace game {

/// The direction a steering control reports for one drag step.
enum class RotationDir { None = 0, Left = 1, Right = 2 };

} // namespace game
