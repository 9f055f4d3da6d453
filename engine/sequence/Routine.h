#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Waits a routine can co_await.
// Resumes in the next frame's routine pass.
struct NextFrame {};
// Resumes in the first routine pass whose game time is at least the seconds after the wait
// began; never in the frame the wait began, so WaitSeconds{0} behaves like NextFrame.
struct WaitSeconds {
    double seconds = 0.0;
};
// Goes on at once when the condition already holds; otherwise tests it in each later routine pass.
struct WaitUntil {
    std::function<bool()> condition;
};

// A timed sequence written as a C++20 coroutine. Calling a routine function makes a suspended
// routine; it starts when handed to Component::StartRoutine, when awaited by another routine
// (`co_await child;`), or at its first StepOnce(), and runs synchronously to its first wait.
// A parent awaiting a child goes on in the same pass in which the child ends. The Routine object
// owns the coroutine: destroying it ends the sequence without running the rest.
// Routine functions take their parameters by value and are never capturing lambdas.
class Routine {
public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // True for an empty routine and one that has ended.
    bool Done() const;
    bool Valid() const { return static_cast<bool>(_handle); }

    // Advances the routine by one step: starts it, or, when what it waits for is ready, resumes
    // its innermost waiting part up to its next wait. Gives true while the routine is not done.
    // Used by a parent that drives a child frame by frame:
    //   while (child.StepOnce()) co_await NextFrame{};
    bool StepOnce();

    // Resumes the routine if what it waits for is ready (the frame driver's per-frame step).
    void Tick() { StepOnce(); }

    // Set by the frame driver after it samples the clock: what waits are measured against.
    static void SetTime(double gameTime, std::uint64_t frame);
    static double Now();
    static std::uint64_t Frame();

    struct ChildAwaiter;
    ChildAwaiter operator co_await() &;
    ChildAwaiter operator co_await() &&;

    enum class WaitKind { None, NextFrame, Seconds, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::uint64_t waitFrame = 0;
        double waitUntil = 0.0;
        std::function<bool()> condition;
        promise_type* child = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        bool started = false;

        Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(HandleType self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitSeconds wait);
        WaitAwaiter await_transform(WaitUntil wait);
        template <class T>
        decltype(auto) await_transform(T&& awaitable)
        {
            return std::forward<T>(awaitable);
        }

        bool IsReady() const;
    };

    struct ChildAwaiter {
        Routine* child;
        bool await_ready() const noexcept { return child->Done(); }
        std::coroutine_handle<> await_suspend(HandleType parent) noexcept;
        void await_resume() const;
    };

    // An exception thrown inside an ended routine (nullptr when none).
    std::exception_ptr Error() const { return _handle ? _handle.promise().error : nullptr; }

private:
    explicit Routine(HandleType handle) : _handle(handle) {}

    HandleType _handle;
};

} // namespace engine
