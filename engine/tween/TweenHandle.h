#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>

namespace engine {

class TweenRunner;

/// A handle to one running tween, on which options chain:
/// `Tweens::MoveLocalX(t, 5, 1).SetEase(Ease::InOutSine).SetDelay(0.2f).OnComplete([] { ... });`
/// Options take effect at the next tween update; delay only matters before the tween starts. Once
/// the tween has finished or was killed, the handle reads as inactive and every option does nothing,
/// so it is safe to keep across frames (even across worlds).
class TweenHandle {
public:
    /// An inactive handle (what a refused start returns).
    TweenHandle() = default;

    /// The shape of progress (default: Ease::OutQuad).
    TweenHandle& SetEase(Ease ease);
    /// Seconds to wait before starting; the start value is captured when the wait ends.
    TweenHandle& SetDelay(float seconds);
    /// `count` total plays (-1 = endless; 0 and other negatives mean one play), each after the
    /// first starting over (Restart) or going back (Yoyo).
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Called once after the last play. Never for endless loops, killed tweens or destroyed targets.
    TweenHandle& OnComplete(std::function<void()> callback);
    /// Rounds the driven value to whole units (each component of a vector; rotations are not snapped).
    TweenHandle& SetSnapping(bool snapping);

    /// Stops the tween where it is, without completing it.
    void Kill();
    /// True while the tween is waiting or running.
    bool IsActive() const;

private:
    friend class TweenRunner;
    TweenHandle(uint32_t runnerId, uint32_t index, uint32_t generation)
        : _runnerId(runnerId), _index(index), _generation(generation) {}
    Tween* Resolve() const;

    uint32_t _runnerId = 0;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

} // namespace engine
