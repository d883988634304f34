// The frame: subsystems, first frames, fixed steps and ticks in their order.

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void World::Frame(double realDeltaSeconds) {
    double real = std::max(0.0, realDeltaSeconds);
    // The clamp comes before the scale: a 0.5 s hitch at timeScale 2 gives min(0.5, 0.1) * 2 = 0.2
    // s of game time, while unscaledDeltaTime still reports 0.5.
    double dt = std::min(real, TimeState::MAX_DELTA) * _time.timeScale;
    _time.unscaledDeltaTime = real;
    _time.deltaTime = dt;
    _time.time += dt;
    _time.frameCount += 1;
    // The first frame seeds the average, since there is no earlier value to blend with. Later
    // frames move a fifth of the way: from 0.010 with dt 0.020 it becomes 0.012.
    _time.smoothDeltaTime =
        _time.frameCount == 1 ? dt : _time.smoothDeltaTime + (dt - _time.smoothDeltaTime) * 0.2;

    ForEachSubsystem([&](Subsystem& s) { s.OnBeginFrame(dt); });
    // Runs before the fixed steps and ticks, so a component enabled during the last frame gets
    // OnFirstFrame before its first OnTick.
    RunFirstFrames();

    _fixedAccumulator += dt;
    const double step = _time.fixedStep;
    int steps = 0;
    // A small tolerance keeps 60 Hz frames at exactly one step each despite rounding.
    while (_fixedAccumulator + 1e-9 >= step && steps < 16) {
        // At most 16 steps run per frame and the rest stays in the accumulator. With timeScale 4,
        // a clamped frame adds 0.4 s, which is 24 steps of 1/60: 16 run now and 8 carry over.
        ForEachSubsystem([&](Subsystem& s) { s.OnFixedStep(step); });
        _fixedAccumulator -= step;
        ++steps;
    }
    // The tolerance can let a step run slightly early and leave a tiny negative remainder, which
    // is dropped here.
    if (_fixedAccumulator < 0) {
        _fixedAccumulator = 0;
    }

    ForEachSubsystem([&](Subsystem& s) { s.OnPointerPhase(); });
    RunTicks(_ticking, false);
    _scheduler.Update(_time.time, _time.frameCount);
    ForEachSubsystem([&](Subsystem& s) { s.OnAfterTick(dt); });
    RunTicks(_lateTicking, true);
    ForEachSubsystem([&](Subsystem& s) { s.OnAfterLateTick(dt); });
    ForEachSubsystem([&](Subsystem& s) { s.OnRender(); });
    // Destruction waits until ticks and rendering are over, so objects queued this frame are still
    // drawn. It comes before the pending load, so the queue is empty when scenes change.
    ProcessDestroyQueue();
    PerformPendingLoad();
    ForEachSubsystem([&](Subsystem& s) { s.OnEndFrame(); });
}

void World::RunFirstFrames() {
    // New components may be enabled while this runs; they are appended and handled in this pass.
    for (size_t i = 0; i < _pendingFirstFrame.size(); ++i) {
        Component* c = _pendingFirstFrame[i];
        if (!c) {
            continue;
        }
        // The slot and index are cleared before the callback, so disabling the component inside it
        // does not touch this list again, and re-enabling it sees a consistent state.
        _pendingFirstFrame[i] = nullptr;
        c->_pendingIndex = -1;
        if (c->_started || !c->_enabledState) {
            continue;
        }
        c->_started = true;
        // OnFirstFrame may destroy the component, so the handle is taken first and c is read again
        // only if it is still alive.
        ObjectHandle handle = c->Handle();
        c->OnFirstFrame();
        if (handle.Alive() && c->_enabledState) {
            // The index test prevents a double entry: _started is already true, so a disable and
            // re-enable inside OnFirstFrame has put the component on the tick lists through
            // EnableComponent.
            if (c->_ticks && c->_tickIndex < 0) {
                c->_tickIndex = static_cast<int>(_ticking.size());
                _ticking.push_back(c);
            }
            if (c->_lateTicks && c->_lateTickIndex < 0) {
                c->_lateTickIndex = static_cast<int>(_lateTicking.size());
                _lateTicking.push_back(c);
            }
        }
    }
    _pendingFirstFrame.clear();
    _pendingDirty = false;
}

// Walks by index against the current size, so a component appended by a callback is ticked in this
// same pass. Removed ones leave null slots, and closing those gaps waits until the walk ends,
// because moving entries earlier would skip some.
void World::RunTicks(std::vector<Component*>& list, bool late) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            if (late) {
                c->OnLateTick();
            } else {
                c->OnTick();
            }
        }
    }
    if (late ? _lateTickDirty : _tickDirty) {
        CompactList(list, late ? &Component::_lateTickIndex : &Component::_tickIndex);
        (late ? _lateTickDirty : _tickDirty) = false;
    }
}

// Closes the gaps in place, keeping order, and rewrites each survivor's stored index: [A, null, B]
// becomes [A, B] and B's index goes from 2 to 1. A stale index would make RemoveFromLists clear
// another component's slot.
void World::CompactList(std::vector<Component*>& list, int Component::*index) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = static_cast<int>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
}

size_t World::TickingCount() const {
    return std::count_if(_ticking.begin(), _ticking.end(), [](Component* c) { return c != nullptr; });
}

} // namespace engine
