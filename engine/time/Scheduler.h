#pragma once

#include "engine/time/Routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;

/// Runs routines and delayed calls when their game time has come (after the frame's ticks).
/// A routine stops when its owner's object is deactivated or destroyed; a delayed call only when its
/// owner is destroyed; calls without an owner (delayed destruction) always run.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine`; it runs at once up to its first wait.
    void StartRoutine(Component* owner, Routine routine, double now, uint64_t frame);
    /// Calls `action` once `seconds` have passed, no earlier than the next frame.
    void Invoke(Component* owner, double seconds, std::function<void()> action, double now, uint64_t frame);
    /// Resumes what is due at game time `now` in frame `frame`.
    void Update(double now, uint64_t frame);
    /// Stops the routines of `owner` (deactivation).
    void StopRoutines(Component* owner);
    /// Stops the routines and delayed calls of `owner` (destruction).
    void StopAll(Component* owner);
    /// Drops everything (world shutdown).
    void Clear();
    /// Routines and delayed calls still waiting.
    size_t PendingCount() const;

private:
    struct Entry {
        Component* owner = nullptr;
        Routine::Handle routine{};
        std::function<void()> action;
        double due = 0.0;
        uint64_t frame = 0;
        bool dead = false;
        bool running = false;       // on the stack right now (routines may nest)
        bool stopRequested = false; // destroy it once it suspends
    };
    void Resume(size_t index, double now, uint64_t frame);
    void Kill(size_t index);
    void Stop(Component* owner, bool includeCalls);
    void Compact();

    std::vector<Entry> _entries;
    int _runningDepth = 0;
    int _updating = 0;
    bool _dirty = false;
};

} // namespace engine
