#include "engine/time/Scheduler.h"

#include "engine/core/Component.h"

namespace engine {

namespace {
// Game time is a sum of frame times; a wait of exactly n frames must not miss by a rounding error.
constexpr double TIME_EPSILON = 1e-6;
} // namespace

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::StartRoutine(Component* owner, Routine routine, double now, uint64_t frame) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return;
    }
    Entry entry;
    entry.owner = owner;
    entry.routine = handle;
    entry.frame = frame;
    _entries.push_back(std::move(entry));
    if (owner) {
        ++owner->_scheduledCount;
    }
    Resume(_entries.size() - 1, now, frame);
}

void Scheduler::Invoke(Component* owner, double seconds, std::function<void()> action, double now,
                       uint64_t frame) {
    Entry entry;
    entry.owner = owner;
    entry.action = std::move(action);
    entry.due = now + seconds;
    entry.frame = frame;
    _entries.push_back(std::move(entry));
    if (owner) {
        ++owner->_scheduledCount;
    }
}

void Scheduler::Resume(size_t index, double now, uint64_t frame) {
    Routine::Handle handle = _entries[index].routine;
    _entries[index].running = true;
    ++_runningDepth;
    handle.resume();
    --_runningDepth;
    // Re-read the entry: the routine may have started others, which can move the vector.
    Entry& entry = _entries[index];
    entry.running = false;
    bool stop = entry.stopRequested;
    entry.stopRequested = false;
    if (stop || handle.done()) {
        Kill(index);
        return;
    }
    auto& promise = handle.promise();
    promise.waiting = false;
    entry.due = now + promise.waitSeconds;
    entry.frame = frame;
}

void Scheduler::Kill(size_t index) {
    Entry& entry = _entries[index];
    if (entry.dead) {
        return;
    }
    entry.dead = true;
    _dirty = true;
    if (entry.routine) {
        entry.routine.destroy();
        entry.routine = {};
    }
    entry.action = nullptr;
    if (entry.owner) {
        --entry.owner->_scheduledCount;
        entry.owner = nullptr;
    }
}

void Scheduler::Update(double now, uint64_t frame) {
    ++_updating;
    // Entries added while running have this frame's number and wait for the next frame.
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.dead || entry.frame >= frame || entry.due > now + TIME_EPSILON) {
            continue;
        }
        if (entry.routine) {
            Resume(i, now, frame);
        } else {
            auto action = std::move(entry.action);
            Kill(i);
            if (action) {
                action();
            }
        }
    }
    if (--_updating == 0) {
        Compact();
    }
}

void Scheduler::Stop(Component* owner, bool includeCalls) {
    if (!owner || owner->_scheduledCount == 0) {
        return;
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.dead || entry.owner != owner || (!entry.routine && !includeCalls)) {
            continue;
        }
        if (entry.running) {
            // It is on the stack right now (perhaps under a routine it started): destroy it once it
            // suspends. Its owner may be gone by then, so forget the owner now.
            entry.stopRequested = true;
            --entry.owner->_scheduledCount;
            entry.owner = nullptr;
            continue;
        }
        Kill(i);
    }
    if (_updating == 0 && _runningDepth == 0) {
        Compact();
    }
}

void Scheduler::StopRoutines(Component* owner) {
    Stop(owner, false);
}
void Scheduler::StopAll(Component* owner) {
    Stop(owner, true);
}

void Scheduler::Compact() {
    if (!_dirty || _runningDepth > 0) {
        return;
    }
    std::erase_if(_entries, [](const Entry& e) { return e.dead; });
    _dirty = false;
}

void Scheduler::Clear() {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].running) {
            _entries[i].stopRequested = true;
        } else {
            Kill(i);
        }
    }
    Compact();
}

size_t Scheduler::PendingCount() const {
    size_t n = 0;
    for (auto& e : _entries) {
        n += !e.dead;
    }
    return n;
}

} // namespace engine
