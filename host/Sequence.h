#pragma once
// Timed sequences: a member coroutine of a component that waits scaled seconds, real seconds or
// one frame and then goes on. Start one with Component::StartSequence; the engine resumes it.
//
//   host::Sequence Page::InInternal() {
//       co_await host::WaitSeconds{delayIn};
//       ...
//   }

#include <utility>

#include "host/Coro.h"

namespace host {

enum class WaitKind : unsigned char { None, ScaledSeconds, RealSeconds, Frame };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double remaining = 0.0;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Starts suspended so that the engine decides whether it may run at all.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // Stays suspended at the end so the engine sees done() and frees the frame itself.
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <WaitKind K>
struct WaitAwaiter {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = K;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled time; even 0 resumes on a later frame.
struct WaitSeconds : detail::WaitAwaiter<WaitKind::ScaledSeconds> {
    explicit WaitSeconds(double s) : WaitAwaiter{s} {}
};
// Waits this many seconds of real time (keeps running while the time scale is 0).
struct WaitRealSeconds : detail::WaitAwaiter<WaitKind::RealSeconds> {
    explicit WaitRealSeconds(double s) : WaitAwaiter{s} {}
};
// Resumes on the next frame.
struct NextFrame : detail::WaitAwaiter<WaitKind::Frame> {
    NextFrame() : WaitAwaiter{0.0} {}
};

}  // namespace host
