/*
 * Maps linear progress to eased progress with one closed formula per curve, and registers the
 * curve names for content. EvaluateEase settles NaN and values at or beyond either end first, so
 * the helpers and formulas only meet t strictly between 0 and 1. The polynomial curves share a
 * power helper, and the three bounce curves are all built from a single Out function.
 */
#include "engine/tween/Ease.h"

#include "engine/content/FieldTraits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// With this factor InBack dips to about -0.1 near t = 0.42, and OutBack passes 1 by the same
// amount.
constexpr float BACK_C1 = 1.70158f;
// Larger than BACK_C1 because InOutBack halves its curve: a raw dip of about -0.2 comes out as
// -0.1.
constexpr float BACK_C2 = BACK_C1 * 1.525f;
constexpr float BACK_C3 = BACK_C1 + 1.0f;
// Makes one sine wave span 3 units of 10t, which is 0.3 of the play's length.
constexpr float ELASTIC_C4 = 2.0f * PI / 3.0f;
constexpr float ELASTIC_C5 = 2.0f * PI / 4.5f;

// Four parabolic arcs joined where they touch 1. Since n1 is d1 squared, the first arc reaches 1
// at t = 1 / d1; the later arcs are the same parabola, shifted and raised. For t = 0.5 the second
// arc gives 7.5625 * 0.0455^2 + 0.75, about 0.766.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) {
        return n1 * t * t;
    }
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Multiplies n - 1 times, so n must be at least 1; a smaller n returns t unchanged.
float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) {
        r *= t;
    }
    return r;
}

// Polynomial families share one shape: In = t^n, Out = 1 - (1 - t)^n, InOut joins the two halves.
float PolyIn(float t, int n) {
    return Pow(t, n);
}
float PolyOut(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
float PolyInOut(float t, int n) {
    // Both halves give 0.5 at t = 0.5, so the join has no jump. With n = 2, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    return t < 0.5f ? 0.5f * Pow(2.0f * t, n) : 1.0f - 0.5f * Pow(2.0f - 2.0f * t, n);
}

// Content names, so designer data can pick an ease or a loop type by name.
const bool s_easeNamesRegistered = [] {
    // The numbers repeat the enumerator order of Ease by hand: inserting a value there shifts the
    // ones after it, and this table must follow.
    RegisterEnum<Ease>("Ease",
                       {{"Linear", 0},      {"InQuad", 1},     {"OutQuad", 2},     {"InOutQuad", 3},
                        {"InCubic", 4},     {"OutCubic", 5},   {"InOutCubic", 6},  {"InQuart", 7},
                        {"OutQuart", 8},    {"InOutQuart", 9}, {"InQuint", 10},    {"OutQuint", 11},
                        {"InOutQuint", 12}, {"InSine", 13},    {"OutSine", 14},    {"InOutSine", 15},
                        {"InExpo", 16},     {"OutExpo", 17},   {"InOutExpo", 18},  {"InCirc", 19},
                        {"OutCirc", 20},    {"InOutCirc", 21}, {"InBack", 22},     {"OutBack", 23},
                        {"InOutBack", 24},  {"InElastic", 25}, {"OutElastic", 26}, {"InOutElastic", 27},
                        {"InBounce", 28},   {"OutBounce", 29}, {"InOutBounce", 30}});
    return true;
}();

} // namespace

float EvaluateEase(Ease ease, float t) {
    // NaN fails both comparisons of a clamp, so test it first.
    if (!(t > 0.0f)) {
        // Exactly 0, which not every formula would reach: InExpo would give 2^-10, about 0.001.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return PolyIn(t, 2);
    case Ease::OutQuad:
        return PolyOut(t, 2);
    case Ease::InOutQuad:
        return PolyInOut(t, 2);
    case Ease::InCubic:
        return PolyIn(t, 3);
    case Ease::OutCubic:
        return PolyOut(t, 3);
    case Ease::InOutCubic:
        return PolyInOut(t, 3);
    case Ease::InQuart:
        return PolyIn(t, 4);
    case Ease::OutQuart:
        return PolyOut(t, 4);
    case Ease::InOutQuart:
        return PolyInOut(t, 4);
    case Ease::InQuint:
        return PolyIn(t, 5);
    case Ease::OutQuint:
        return PolyOut(t, 5);
    case Ease::InOutQuint:
        return PolyInOut(t, 5);
    case Ease::InSine:
        return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
        return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(PI * t));
    case Ease::InExpo:
        return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc:
        return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: {
        float u = 2.0f * t;
        return t < 0.5f ? 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)))
                        : 0.5f * (std::sqrt(std::max(0.0f, 1.0f - (u - 2.0f) * (u - 2.0f))) + 1.0f);
    }
    case Ease::InBack:
        return BACK_C3 * t * t * t - BACK_C1 * t * t;
    case Ease::OutBack: {
        float u = t - 1.0f;
        return 1.0f + BACK_C3 * u * u * u + BACK_C1 * u * u;
    }
    case Ease::InOutBack: {
        float u = 2.0f * t;
        if (t < 0.5f) {
            return 0.5f * (u * u * ((BACK_C2 + 1.0f) * u - BACK_C2));
        }
        u -= 2.0f;
        return 0.5f * (u * u * ((BACK_C2 + 1.0f) * u + BACK_C2) + 2.0f);
    }
    case Ease::InElastic:
        return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ELASTIC_C4);
    case Ease::OutElastic:
        return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ELASTIC_C4) + 1.0f;
    case Ease::InOutElastic: {
        float s = std::sin((20.0f * t - 11.125f) * ELASTIC_C5);
        return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * s
                        : 0.5f * std::exp2(-20.0f * t + 10.0f) * s + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                        : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached for a value outside the enumerators, such as one cast from an integer; it acts as
    // Linear.
    return t;
}

} // namespace engine
