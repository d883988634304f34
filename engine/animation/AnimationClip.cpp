/*
 * Holds keyed animation data, checks it and evaluates it at a given time. Reflection fills the
 * fields, then Check validates each curve, looks up shader property ids and fills in a missing
 * duration; a clip built in code needs the same call before use. A player turns its play time into
 * clip time with LocalTime and passes that to Evaluate or EvaluateColor, which both go through
 * Sample. Sampling relies on keys being in time order, which Check establishes.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

namespace engine {

namespace {
// Maps the property names used in assets to enum values while static objects are initialised. The
// numbers are written out, so they have to change together with AnimatedProperty.
struct EnumRegistration {
    EnumRegistration() {
        RegisterEnum<AnimatedProperty>("AnimatedProperty", {{"PositionX", 0},
                                                            {"PositionY", 1},
                                                            {"PositionZ", 2},
                                                            {"RotationX", 3},
                                                            {"RotationY", 4},
                                                            {"RotationZ", 5},
                                                            {"ScaleX", 6},
                                                            {"ScaleY", 7},
                                                            {"ScaleZ", 8},
                                                            {"Active", 9},
                                                            {"MaterialFloat", 10},
                                                            {"MaterialColor", 11}});
    }
};
const EnumRegistration s_enums;

/// Index of the last key at or before `time` among keys sorted by time (0 before the first).
template <class Key> size_t KeyBefore(const std::vector<Key>& keys, float time) {
    // Keys sharing a time resolve to the last of them: with times 0, 1, 1, 2 and time 1,
    // upper_bound stops at index 3 and the result is 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.t; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Needs at least one key and a finite time; the callers test for empty lists and LocalTime yields
// finite times.
template <class Key, class Value> Value Sample(const std::vector<Key>& keys, float time, bool step) {
    if (time <= keys.front().t || keys.size() == 1) {
        return keys.front().value;
    }
    if (time >= keys.back().t) {
        return keys.back().value;
    }
    // Both ends were handled above, so with keys in order i + 1 is a valid index.
    size_t i = KeyBefore(keys, time);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    // The time test keeps the division below from a zero or negative span.
    if (step || b.t <= a.t) {
        return a.value;
    }
    // Keys (1, 10) and (3, 20) at time 1.5 give f = 0.25 and the value 12.5.
    float f = (time - a.t) / (b.t - a.t);
    return a.value + (b.value - a.value) * f;
}
} // namespace

void AnimationKey::Reflect(TypeBuilder<AnimationKey>& t) {
    t.Field("t", &AnimationKey::t).Range(0, 1e5);
    t.Field("value", &AnimationKey::value);
}

void AnimationColorKey::Reflect(TypeBuilder<AnimationColorKey>& t) {
    t.Field("t", &AnimationColorKey::t).Range(0, 1e5);
    t.Field("value", &AnimationColorKey::value);
}

// propertyId is left out because Check derives it from the material name.
void AnimationCurve::Reflect(TypeBuilder<AnimationCurve>& t) {
    t.Field("path", &AnimationCurve::path);
    t.Field("property", &AnimationCurve::property);
    t.Field("material", &AnimationCurve::material);
    t.Field("slot", &AnimationCurve::slot).Range(-1, 63);
    t.Field("keys", &AnimationCurve::keys);
    t.Field("colorKeys", &AnimationCurve::colorKeys);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    return Sample<AnimationKey, float>(keys, time, property == AnimatedProperty::Active);
}

glm::vec4 AnimationCurve::EvaluateColor(float time) const {
    if (colorKeys.empty()) {
        return glm::vec4(1.0f);
    }
    return Sample<AnimationColorKey, glm::vec4>(colorKeys, time, false);
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.Field("_duration", &AnimationClip::_duration).Range(0, 1e5);
    t.Field("_loop", &AnimationClip::_loop);
    t.Field("_curves", &AnimationClip::_curves);
}

bool AnimationClip::Check(std::string& error) {
    if (!std::isfinite(_duration) || _duration < 0.0f) {
        error = fmt::format("/_duration: {} is not a duration", _duration);
        return false;
    }
    float lastKey = 0.0f;
    for (size_t i = 0; i < _curves.size(); ++i) {
        AnimationCurve& c = _curves[i];
        const bool color = c.property == AnimatedProperty::MaterialColor;
        const char* listName = color ? "colorKeys" : "keys";
        size_t count = color ? c.colorKeys.size() : c.keys.size();
        if (color && !c.keys.empty()) {
            error = fmt::format("/_curves/{}/keys: a MaterialColor curve takes \"colorKeys\"", i);
            return false;
        }
        if (count == 0) {
            error = fmt::format("/_curves/{}: the curve has no {}", i, listName);
            return false;
        }
        if (!color && !c.colorKeys.empty()) {
            error = fmt::format("/_curves/{}/colorKeys: only MaterialColor curves take colour keys", i);
            return false;
        }
        if (c.IsMaterial()) {
            if (c.material.empty()) {
                error = fmt::format(
                    "/_curves/{}: a material curve needs the shader property name in \"material\"", i);
                return false;
            }
            // Looked up once here so that playback can set material values by id.
            c.propertyId = Material::PropertyToId(c.material);
        } else if (!c.material.empty()) {
            error = fmt::format("/_curves/{}/material: only material curves name a shader property", i);
            return false;
        }
        // Starts below any allowed time, so a first key at 0 passes. Equal times pass as well and
        // make a jump in the curve.
        float previous = -1.0f;
        for (size_t k = 0; k < count; ++k) {
            float t = color ? c.colorKeys[k].t : c.keys[k].t;
            bool finite = std::isfinite(t);
            if (color) {
                const glm::vec4& v = c.colorKeys[k].value;
                finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
                         std::isfinite(v.w);
            } else {
                finite = finite && std::isfinite(c.keys[k].value);
            }
            if (!finite || t < 0.0f) {
                error = fmt::format("/_curves/{}/{}/{}: a key needs a finite time >= 0 and value", i,
                                    listName, k);
                return false;
            }
            if (t < previous) {
                error = fmt::format("/_curves/{}/{}/{}: keys must be in time order ({} comes after {})", i,
                                    listName, k, t, previous);
                return false;
            }
            previous = t;
        }
        lastKey = std::max(lastKey, previous);
    }
    // Curves ending at 0.5 and 2 give a duration of 2. A clip with all its keys at 0 keeps 0,
    // which LocalTime maps to time 0.
    if (_duration == 0.0f) {
        _duration = lastKey;
    }
    return true;
}

float AnimationClip::LocalTime(float time) const {
    if (!std::isfinite(time) || _duration <= 0.0f) {
        return 0.0f;
    }
    if (_loop) {
        // fmod keeps the sign of its first argument: -0.5 in a clip of 2 seconds gives -0.5, which
        // is shifted to 1.5.
        float t = std::fmod(time, _duration);
        return t < 0.0f ? t + _duration : t;
    }
    return std::clamp(time, 0.0f, _duration);
}

CLEARWAY_REGISTER(AnimationKey);
CLEARWAY_REGISTER(AnimationColorKey);
CLEARWAY_REGISTER(AnimationCurve);
CLEARWAY_REGISTER(AnimationClip);

} // namespace engine
