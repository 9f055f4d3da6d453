#pragma once

#include "FrameSchedule.h"

#include <cstdint>
#include <functional>

namespace engine {
class Engine;
}
namespace sdl {
class SdlWindow;
}
class RedrawFilter;

// The windowed frame loop: one Engine::Frame per display refresh while anything changes on
// screen, paced by vsync (or by the engine's target frame rate where there is none). Once the
// picture has stayed the same for IDLE_AFTER_SECONDS with no input, frames drop to
// IDLE_FRAMES_PER_SECOND and the loop sleeps in SDL's event wait between them, so a still
// screen costs next to no processor time; any event wakes it at once and a changed picture
// brings the full rate back.
class FrameLoop {
public:
    static constexpr double IDLE_AFTER_SECONDS = 0.5;
    static constexpr int IDLE_FRAMES_PER_SECOND = 10;
    // A stall (a dragged window, a debugger) counts as this long at most, so nothing jumps.
    static constexpr double MAX_FRAME_SECONDS = 1.0 / 3.0;

    FrameLoop(engine::Engine& engine, sdl::SdlWindow& window, RedrawFilter& filter);

    // Runs until the window closes or the game asks to quit; `afterFrame` (may be empty) runs
    // after each frame and returns false to stop.
    void Run(const std::function<bool()>& afterFrame = {});
    // One pass of the loop: the frame, then the wait until the next one is due.
    void Step();
    // One pass of a loop that the platform paces (the browser, once per animation frame): the
    // frame when one is due, and no wait. A busy loop draws at every call; an idle one only
    // at its slow rate, or at once when an event is waiting.
    void Tick();
    // The frame alone, now, and the deadline of the next one by the rate the screen's state
    // asks for (a platform's event that cannot wait for the next call, such as a page hidden).
    void RunFrame();
    bool ShouldStop() const;

    bool Idle() const { return _idle; }
    std::uint64_t Frames() const { return _frames; }

private:
    bool FrameDue() const;
    void WaitUntil(std::uint64_t deadline, bool wakeOnEvent);

    engine::Engine& _engine;
    sdl::SdlWindow& _window;
    RedrawFilter& _filter;
    std::uint64_t _last = 0;
    double _stillSeconds = 0.0;
    bool _idle = false;
    bool _wasIdle = false;
    FrameSchedule _schedule;
    std::uint64_t _deadline = 0;
    std::uint64_t _frames = 0;
};
