#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

namespace engine {

/// How a looping tween starts its next play: from the start again, or back the way it came.
enum class LoopType { Restart = 0, Yoyo = 1 };

/// What a tween drives.
enum class TweenProperty : uint8_t {
    LocalPositionAxis, ///< one component of the local position (`axis`)
    LocalPosition,
    WorldPosition,
    LocalRotation, ///< quaternion slerp, the shortest way
    LocalScaleAxis,
    LocalScale,
    Float,   ///< a getter/setter pair
    Vector4, ///< a getter/setter pair (colours)
};

/// One tween in the runner's pool. Plain data: the runner reads and writes it, game code goes
/// through TweenHandle. Values of every property are kept in a vec4 (a quaternion as x, y, z, w).
struct Tween {
    uint32_t generation = 1; ///< bumped on release so stale handles stop matching
    bool alive = false;      ///< the slot holds a waiting or running tween
    bool started = false;    ///< the delay has passed and the start value is captured
    bool snapping = false;   ///< round the value to whole units
    bool uiElement = false;  ///< a position tween of an object with a RectTransform (see Tweens)
    TweenProperty property = TweenProperty::Float; ///< what is driven
    uint8_t axis = 0;                              ///< 0, 1, 2 = x, y, z for the per-axis properties
    Ease ease = Ease::OutQuad;                     ///< the shape of progress
    LoopType loopType = LoopType::Restart;         ///< how a play after the first begins
    int loops = 1;                                 ///< total plays; -1 = endless
    int playsDone = 0;                             ///< completed plays (only their parity for endless loops)
    float duration = 0.0f;                         ///< seconds per play
    float delay = 0.0f;                            ///< seconds left before the start
    float elapsed = 0.0f;                          ///< seconds into the current play
    ObjectHandle targetHandle;                     ///< the tween dies when this reads as dead
    Object* target = nullptr;                      ///< only dereferenced after targetHandle.Alive()
    const void* targetOwner = nullptr; ///< the target's game object, compared only (Kill by object)
    glm::vec4 start{0.0f};             ///< captured when the tween starts
    glm::vec4 end{0.0f};               ///< the value of a forward play's end
};

/// The rarely touched, heavy part of a pooled tween, kept apart so that the update loop stays in
/// cache.
struct TweenCallbacks {
    std::function<float()> getFloat; ///< accessors of a Float tween
    std::function<void(float)> setFloat;
    std::function<glm::vec4()> getVector; ///< accessors of a Vector4 tween
    std::function<void(const glm::vec4&)> setVector;
    std::function<void()> onComplete; ///< after the last play

    /// Drops every callback (and what they captured).
    void Clear() {
        getFloat = nullptr;
        setFloat = nullptr;
        getVector = nullptr;
        setVector = nullptr;
        onComplete = nullptr;
    }
};

} // namespace engine
