#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Suspends a routine for `seconds` of game time; it resumes at least one frame later, even for 0.
struct Wait {
    double seconds = 0.0;
};

/// A C++20 coroutine that a component runs with StartRoutine and that waits with
/// `co_await engine::Wait{seconds}`.
///
///     engine::Routine Door::CloseLater(float delay) {
///         co_await engine::Wait{delay};
///         Close();
///     }
class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0;
        bool waiting = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            promise_type* promise;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept { promise->waiting = true; }
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(Wait wait) {
            waitSeconds = wait.seconds;
            return WaitAwaiter{this};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) {
                _handle.destroy();
            }
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

} // namespace engine
