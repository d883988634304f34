#pragma once

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Object;

/// The engine-wide tween runner: owns every tween in a pool and advances them after the frame's
/// ticks and routines (completion callbacks run there too). Game code goes through the Tweens
/// helpers, which find this runner in the current world (adding it on first use).
///
/// Steady state allocates nothing: tweens live in reused pool slots, and only growing the pool
/// (more tweens alive at once than ever before) or a capturing callback allocates, at creation.
class TweenRunner final : public Subsystem {
public:
    /// An empty runner with a small pool ready.
    TweenRunner();

    /// The runner of the current world, added to it on first use; null when there is no world.
    static TweenRunner* Current();

    /// Advances every tween by the frame's game time.
    void OnAfterTick(double deltaTime) override { Update(static_cast<float>(deltaTime)); }
    /// Advances every tween by `deltaTime` seconds. Tweens started from a callback during the
    /// update first advance at the next update.
    void Update(float deltaTime);

    /// Starts a tween of a transform property towards `end` (see TweenProperty for the packing:
    /// a position or scale in x, y, z; a rotation quaternion as x, y, z, w; an axis value in x).
    /// A negative or NaN duration is treated as 0 (a warning is logged); a non-finite end value
    /// starts nothing (a warning is logged, the handle is inactive).
    TweenHandle Start(TweenProperty property, Object& target, const glm::vec4& end, float duration,
                      uint8_t axis = 0);
    /// Starts a tween of a float read by `get` and written by `set`; it dies with `target`.
    TweenHandle StartFloat(Object& target, std::function<float()> get, std::function<void(float)> set,
                           float end, float duration);
    /// Starts a tween of a four-component value (a colour, say) read by `get` and written by `set`.
    TweenHandle StartVector(Object& target, std::function<glm::vec4()> get,
                            std::function<void(const glm::vec4&)> set, const glm::vec4& end, float duration);

    /// Stops every tween of `target` without completing it (no callback, values stay where they
    /// are). A game object also stops the tweens of its transform and components. Returns how many.
    int Kill(const Object& target);
    /// Stops every tween without completing it.
    void KillAll();
    /// True when some tween of `target` (or, for a game object, of its transform or components)
    /// is waiting or running.
    bool IsTweening(const Object& target) const;
    /// Tweens waiting or running.
    size_t ActiveCount() const;
    /// Grows the pool to hold `count` tweens without allocating later.
    void Reserve(size_t count);

    /// The pooled tween a handle names, or null once it finished or was killed.
    Tween* Find(uint32_t index, uint32_t generation);
    /// Releases a tween without completing it.
    void Kill(uint32_t index, uint32_t generation);
    /// Access for TweenHandle options.
    TweenCallbacks& Callbacks(uint32_t index) { return _callbacks[index]; }
    /// Distinguishes this runner's handles from another world's.
    uint32_t Id() const { return _id; }

private:
    struct ActiveEntry {
        uint32_t index;
        uint32_t generation;
    };

    uint32_t Acquire();
    void Release(uint32_t index);
    /// Advances one tween; false once it is gone (finished, or its target died).
    bool Step(uint32_t index, float deltaTime);
    void CaptureStart(Tween& tween, TweenCallbacks& callbacks);
    void Apply(Tween& tween, TweenCallbacks& callbacks, const glm::vec4& value);
    TweenHandle Prepare(uint32_t index, Object& target, float duration);
    static bool Matches(const Tween& tween, const Object& target);

    std::vector<Tween> _tweens;
    std::vector<TweenCallbacks> _callbacks;
    std::vector<uint32_t> _free;
    std::vector<ActiveEntry> _active;
    uint32_t _id;
};

} // namespace engine
