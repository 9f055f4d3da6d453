#include "FrameLoop.h"

#include "RedrawFilter.h"
#include "TerminationSignal.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/Engine.h"
#include "engine/platform/IDevice.h"

#include <SDL.h>

#include <algorithm>

FrameLoop::FrameLoop(engine::Engine& engine, sdl::SdlWindow& window, RedrawFilter& filter)
    : _engine(engine), _window(window), _filter(filter)
{
}

bool FrameLoop::ShouldStop() const
{
    return _window.CloseRequested() || _engine.Device().QuitRequested() || TerminationSignal::Requested();
}

void FrameLoop::Run(const std::function<bool()>& afterFrame)
{
    while (!ShouldStop()) {
        Step();
        if (afterFrame && !afterFrame()) break;
    }
}

void FrameLoop::WaitUntil(std::uint64_t deadline, bool wakeOnEvent)
{
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const int ms = int((deadline - now) * 1000 / frequency);
        // Below a millisecond the wait would spin; the frame is close enough.
        if (ms <= 0) return;
        if (!wakeOnEvent) {
            SDL_Delay(Uint32(ms));
            continue;
        }
        // Returns early when an event arrives, which then is handled in the next frame.
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) return;
    }
}

void FrameLoop::Step()
{
    RunFrame();
    // Only an idle loop wakes early: a busy one would otherwise run a frame per mouse event.
    WaitUntil(_deadline, _wasIdle);
}

void FrameLoop::Tick()
{
    if (FrameDue()) RunFrame();
}

bool FrameLoop::FrameDue() const
{
    if (_deadline == 0 || !_wasIdle) return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    // The platform's calls come at its own refresh, a little early or late against the slow
    // schedule: a call within half a display frame of the deadline draws.
    const std::uint64_t halfFrame = SDL_GetPerformanceFrequency() / 120;
    return SDL_GetPerformanceCounter() + halfFrame >= _deadline;
}

void FrameLoop::RunFrame()
{
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t start = SDL_GetPerformanceCounter();
    if (_last == 0) _last = start - frequency / 60;
    const double dt = std::min(double(start - _last) / double(frequency), MAX_FRAME_SECONDS);
    _last = start;

    _engine.Frame(dt);
    ++_frames;

    const bool still = !_filter.LastFrameDrawn() && !_window.HadInput();
    _stillSeconds = still ? _stillSeconds + dt : 0.0;
    _idle = _stillSeconds >= IDLE_AFTER_SECONDS;

    int rate = _engine.Time().TargetFrameRate();
    if (rate <= 0) rate = 60;
    // In the background nothing is drawn, so the loop idles too and wakes on the next event.
    const bool slow = _idle || _engine.DrawingPaused();
    if (slow) rate = std::min(rate, IDLE_FRAMES_PER_SECOND);
    const std::uint64_t period = frequency / std::uint64_t(rate);
    // A fixed schedule also where a driver claims vsync without waiting in the swap; a new
    // rate starts a new one.
    if (slow != _wasIdle) _schedule.Restart();
    _deadline = _schedule.Next(start, SDL_GetPerformanceCounter(), period);
    _wasIdle = slow;
}
