/*
 * Drives timed coroutines against a game time and frame number shared by all routines, which
 * SetTime must refresh before a pass. Each co_await records in the promise what is being waited
 * for; StepOnce finds the innermost waiting routine, asks IsReady, and resumes it. Parent and
 * child promises point at each other, so stepping the outermost routine reaches the child, and a
 * finishing child hands control back to its parent.
 */
#include "engine/sequence/Routine.h"

namespace engine {

namespace {

struct RoutineTime {
    double now = 0.0;
    std::uint64_t frame = 0;
};

RoutineTime& Time()
{
    static RoutineTime time;
    return time;
}

// Game time is a sum of frame durations; a wait due within a microsecond counts as due, so a
// 0.3 s wait over 0.1 s frames does not slip a frame through rounding.
constexpr double DUE_TOLERANCE = 1e-6;

} // namespace

void Routine::SetTime(double gameTime, std::uint64_t frame)
{
    Time().now = gameTime;
    Time().frame = frame;
}

double Routine::Now() { return Time().now; }
std::uint64_t Routine::Frame() { return Time().frame; }

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle) _handle.destroy();
}

bool Routine::Done() const { return !_handle || _handle.done(); }

bool Routine::StepOnce()
{
    if (Done()) return false;
    promise_type* leaf = &_handle.promise();
    while (leaf->wait == WaitKind::Child && leaf->child) leaf = leaf->child;
    // Still waiting counts as not done, so the caller keeps stepping.
    if (!leaf->IsReady()) return true;
    // The old wait is cleared before resuming because the coroutine records its next one while it
    // runs.
    leaf->wait = WaitKind::None;
    leaf->condition = nullptr;
    leaf->started = true;
    HandleType::from_promise(*leaf).resume();
    // Asks the outermost routine, not the leaf: a child may have ended while its parent goes on.
    return !_handle.done();
}

// The awaiter keeps only a pointer; a temporary routine lives until the whole co_await expression
// ends, which covers the wait.
Routine::ChildAwaiter Routine::operator co_await() & { return ChildAwaiter{this}; }
Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{this}; }

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(HandleType self) noexcept
{
    promise_type& p = self.promise();
    if (p.continuation) {
        // The parent goes on at once, in the same pass the child ended in.
        promise_type& parent = HandleType::from_address(p.continuation.address()).promise();
        // The parent is resumed directly here, not through StepOnce, so its wait must be cleared
        // by hand.
        parent.wait = WaitKind::None;
        parent.child = nullptr;
        return std::exchange(p.continuation, {});
    }
    return std::noop_coroutine();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame)
{
    wait = WaitKind::NextFrame;
    waitFrame = Time().frame;
    return {false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w)
{
    wait = WaitKind::Seconds;
    waitFrame = Time().frame;
    // A wait of 0.3 begun at game time 1.0 falls due at 1.3.
    waitUntil = Time().now + w.seconds;
    return {false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w)
{
    // An empty condition counts as already holding, so the routine does not suspend.
    if (!w.condition || w.condition()) return {true};
    wait = WaitKind::Until;
    waitFrame = Time().frame;
    condition = std::move(w.condition);
    return {false};
}

bool Routine::promise_type::IsReady() const
{
    const RoutineTime& t = Time();
    switch (wait) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return t.frame > waitFrame;
    case WaitKind::Seconds: return t.frame > waitFrame && t.now + DUE_TOLERANCE >= waitUntil;
    case WaitKind::Until: return t.frame > waitFrame && condition && condition();
    // Polling never resumes a parent; the child's FinalAwaiter does.
    case WaitKind::Child: return false;
    }
    return false;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(HandleType parent) noexcept
{
    promise_type& cp = child->_handle.promise();
    cp.continuation = parent;
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = &cp;
    if (!cp.started) {
        // A fresh child runs synchronously up to its first wait.
        cp.started = true;
        return child->_handle;
    }
    // A child already begun through StepOnce stays at its current wait, and later steps of the
    // parent reach it.
    return std::noop_coroutine();
}

void Routine::ChildAwaiter::await_resume() const
{
    // Passes an exception from the child on to the awaiting parent, also when the child had ended
    // beforehand. An empty routine has no handle and nothing to rethrow.
    if (child->_handle && child->_handle.promise().error) std::rethrow_exception(child->_handle.promise().error);
}

} // namespace engine
