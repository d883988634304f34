#pragma once

// Engine-internal: carries the preference store's snapshots to the disk. Not for game code.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Threads exist everywhere but in a web build made without pthreads.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define CLEARWAY_PREFS_WRITER_THREAD 1
#else
#define CLEARWAY_PREFS_WRITER_THREAD 0
#endif

namespace engine {

/// Runs the store's write of a snapshot (its serialized text), numbered by the store's change
/// count. On a thread of its own when `background`, so that a frame never waits for the disk; a
/// snapshot handed over while another waits replaces it, so the last one written is always the
/// newest. Without a thread the write runs inside Submit. Either way the same `write` makes every
/// file change, so there is one protocol for both.
class PrefsWriter {
public:
    /// Writes `text` durably; false with `problem` set when it could not.
    using WriteFunction = std::function<bool(const std::string& text, std::string& problem)>;
    struct Result {
        uint64_t generation = 0;
        bool ok = false;
        std::string problem;
    };

    PrefsWriter(WriteFunction write, bool background);
    /// Writes what is still waiting, then stops the thread.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    /// True when this build can write on a thread.
    static constexpr bool ThreadsAvailable() { return CLEARWAY_PREFS_WRITER_THREAD != 0; }
    bool Background() const { return _background; }

    /// Hands over the snapshot of change `generation` (never lower than an earlier one).
    void Submit(uint64_t generation, std::string text);
    /// Blocks until the write of `generation` (or a newer one) has finished, well or not.
    void Wait(uint64_t generation);
    /// The newest generation that is on disk (safe to read from any thread).
    uint64_t Saved() const { return _saved.load(std::memory_order_acquire); }
    /// The newest finished write not taken yet; false when none finished since the last call.
    bool TakeResult(Result& out);

private:
    void Run();
    void Finish(uint64_t generation, bool ok, std::string problem);

    WriteFunction _write;
    bool _background;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    bool _hasPending = false;
    bool _stop = false;
    uint64_t _pendingGeneration = 0;
    std::string _pendingText;
    uint64_t _finished = 0;
    bool _hasResult = false;
    Result _result;
    std::atomic<uint64_t> _saved{0};
    std::thread _thread;
};

} // namespace engine
