/*
 * Runs the write callback on numbered snapshots, either inside Submit or on a worker thread.
 * Submit fills one pending slot, Run empties it, and Finish publishes the outcome to Wait,
 * TakeResult and Saved. One mutex guards the slot, the stop flag and the result.
 */
#include "engine/prefs/PrefsWriter.h"

namespace engine {

PrefsWriter::PrefsWriter(WriteFunction write, bool background)
    : _write(std::move(write)), _background(background && ThreadsAvailable()) {
#if CLEARWAY_PREFS_WRITER_THREAD
    if (_background) {
        _thread = std::thread([this] { Run(); });
    }
#endif
}

PrefsWriter::~PrefsWriter() {
    if (_thread.joinable()) {
        {
            std::lock_guard lock(_mutex);
            // Set under the mutex, or the notification could fall between the worker's check and
            // its sleep, and join would hang.
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
}

void PrefsWriter::Submit(uint64_t generation, std::string text) {
    if (!_background) {
        std::string problem;
        bool ok = _write(text, problem);
        Finish(generation, ok, std::move(problem));
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _pendingGeneration = generation;
        _pendingText = std::move(text);
        _hasPending = true;
    }
    _wake.notify_one();
}

void PrefsWriter::Wait(uint64_t generation) {
    std::unique_lock lock(_mutex);
    // If 6 and then 7 are submitted while 5 is being written, 6 is skipped and finishing 7
    // releases a wait for 6.
    _done.wait(lock, [&] { return _finished >= generation; });
}

bool PrefsWriter::TakeResult(Result& out) {
    std::lock_guard lock(_mutex);
    if (!_hasResult) {
        return false;
    }
    out = _result;
    _hasResult = false;
    return true;
}

void PrefsWriter::Finish(uint64_t generation, bool ok, std::string problem) {
    {
        std::lock_guard lock(_mutex);
        _finished = generation;
        _result = Result{generation, ok, std::move(problem)};
        _hasResult = true;
        // A failed write still advances `_finished`, so waiters wake, but `_saved` stays at the
        // last success.
        if (ok) {
            _saved.store(generation, std::memory_order_release);
        }
    }
    _done.notify_all();
}

void PrefsWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [&] { return _hasPending || _stop; });
        if (!_hasPending) {
            return; // stopping, and everything handed over is written
        }
        uint64_t generation = _pendingGeneration;
        std::string text = std::move(_pendingText);
        _hasPending = false;
        // Finish locks this mutex too, so keeping it would deadlock; releasing it also lets Submit
        // refill the slot during a slow write.
        lock.unlock();
        std::string problem;
        bool ok = _write(text, problem);
        Finish(generation, ok, std::move(problem));
        lock.lock();
    }
}

} // namespace engine
