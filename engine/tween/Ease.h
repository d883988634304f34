#pragma once

namespace engine {

/// The shape of a tween's progress over time. `In` accelerates from the start, `Out` decelerates
/// into the end, `InOut` does both. Back and Elastic overshoot; Bounce settles like a dropped ball.
enum class Ease {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of values of Ease (for tables and tests).
inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for linear progress `t` in [0, 1]: 0 at 0, 1 at 1 (Back and Elastic leave [0, 1]
/// in between). Values of `t` outside [0, 1] are clamped.
float EvaluateEase(Ease ease, float t);

} // namespace engine
