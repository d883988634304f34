#pragma once

#include "engine/content/DataAsset.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

template <class C> class TypeBuilder;

/// What an animation curve drives on its target object. Positions, rotations (Euler degrees) and
/// scales are local; Active switches the object on (value ≥ 0.5) or off; the material kinds write a
/// float or colour property into the property block of the target's MeshRenderer.
enum class AnimatedProperty {
    PositionX = 0,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    MaterialFloat,
    MaterialColor,
};

/// A key of a float curve: `{"t": 0.5, "value": 2}` (t in seconds).
struct AnimationKey {
    float t = 0.0f;
    float value = 0.0f;
    static void Reflect(TypeBuilder<AnimationKey>& t);
};

/// A key of a colour curve: `{"t": 0.5, "value": [1, 0, 0, 1]}`.
struct AnimationColorKey {
    float t = 0.0f;
    glm::vec4 value{1.0f};
    static void Reflect(TypeBuilder<AnimationColorKey>& t);
};

/// One animated value: a target (`path` of child names below the animator's object, "" for that
/// object itself), a property and its keys, interpolated linearly (Active holds each key's value
/// until the next one). Before the first key the first value holds, after the last the last.
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    /// The shader property name of a material curve ("_BaseColor").
    std::string material;
    /// The material slot whose property block receives a material value; -1 for the renderer-wide
    /// block.
    int32_t slot = -1;
    std::vector<AnimationKey> keys;
    /// The keys of a MaterialColor curve.
    std::vector<AnimationColorKey> colorKeys;

    /// The id of `material`, set when the clip is checked.
    int propertyId = 0;

    static void Reflect(TypeBuilder<AnimationCurve>& t);
    /// The curve's float value at `time` (0 without keys).
    float Evaluate(float time) const;
    /// The colour value at `time` (white without keys).
    glm::vec4 EvaluateColor(float time) const;
    bool IsMaterial() const {
        return property == AnimatedProperty::MaterialFloat || property == AnimatedProperty::MaterialColor;
    }
};

/// Keyed changes of an object's children over time, loaded as an asset (`"type": "AnimationClip"`):
/// `_duration` (seconds; 0 = the time of the last key), `_loop`, `_curves`.
class AnimationClip : public DataAsset {
public:
    static void Reflect(TypeBuilder<AnimationClip>& t);

    /// The clip's length in seconds (never negative).
    float Duration() const { return _duration; }
    bool Loop() const { return _loop; }
    const std::vector<AnimationCurve>& Curves() const { return _curves; }

    /// For clips built in code: set the fields, then call Check.
    void SetDuration(float seconds) { _duration = seconds; }
    void SetLoop(bool loop) { _loop = loop; }
    void AddCurve(AnimationCurve curve) { _curves.push_back(std::move(curve)); }
    /// Checks the curves (keys present, finite and in time order, a property name on material
    /// curves), derives property ids and the duration; false with `error` naming the fault.
    bool Check(std::string& error);

    /// Maps a play time to the clip's own time: wrapped into [0, duration) when looping, clamped
    /// into [0, duration] otherwise.
    float LocalTime(float time) const;

    bool OnLoaded(std::string& error) override { return Check(error); }

private:
    float _duration = 0.0f;
    bool _loop = false;
    std::vector<AnimationCurve> _curves;
};

} // namespace engine
