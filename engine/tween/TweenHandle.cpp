/*
 * Turns the ids stored in a handle back into a pooled tween on each call, and changes the tween
 * only if that lookup succeeds. The current world's runner must have the stored id and the slot
 * the stored generation, so a handle that outlives its tween or world resolves to null. The
 * pointer is fetched anew each time because the pool can move when it grows.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenRunner.h"

#include <fmt/format.h>

namespace engine {

namespace {

TweenRunner* RunnerWithId(uint32_t id) {
    World* world = World::Current();
    TweenRunner* runner = world ? world->GetSubsystem<TweenRunner>() : nullptr;
    return runner && runner->Id() == id ? runner : nullptr;
}

} // namespace

Tween* TweenHandle::Resolve() const {
    if (_runnerId == 0) {
        return nullptr;
    }
    TweenRunner* runner = RunnerWithId(_runnerId);
    return runner ? runner->Find(_index, _generation) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tween* t = Resolve()) {
        t->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // The negated test also catches NaN, which a plain seconds < 0 would let through.
    if (!(seconds >= 0.0f)) {
        Log::Warning(fmt::format("Tween: delay {} is not valid; using 0", seconds));
        seconds = 0.0f;
    }
    if (Tween* t = Resolve(); t && !t->started) {
        t->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (Tween* t = Resolve()) {
        t->loops = count == -1 ? -1 : (count < 1 ? 1 : count);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (Resolve()) {
        // Resolve has just found the runner under this id, so the second lookup needs no null
        // check.
        RunnerWithId(_runnerId)->Callbacks(_index).onComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    if (Tween* t = Resolve()) {
        t->snapping = snapping;
    }
    return *this;
}

void TweenHandle::Kill() {
    if (TweenRunner* runner = _runnerId ? RunnerWithId(_runnerId) : nullptr) {
        runner->Kill(_index, _generation);
    }
}

bool TweenHandle::IsActive() const {
    return Resolve() != nullptr;
}

} // namespace engine
