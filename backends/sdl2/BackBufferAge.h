#pragma once

namespace sdl {

class GlxSurface;

// What the window's back buffer still holds when a frame starts, so that the renderer may draw
// only what changed since: its age, the number of swaps since it was last drawn (1: it holds the
// frame just shown), or 0 when its contents are unknown and the frame must be drawn whole.
// Where EGL or GLX reports the age (the buffer-age extensions) it is asked each frame; else,
// where the surface can keep its back buffer through a swap (EGL's preserved swap behaviour,
// asked for here), the age is 1; so it is where frames reach the window as copies of rectangles
// and the back buffer is never swapped. The browser says nothing: 0. Made with the window's GL
// context current.
class BackBufferAge {
public:
    // `egl`: whether SDL made the context through EGL (else no EGL function is looked up);
    // `glx`: the GLX window where the context is GLX's; `copied`: whether frames are shown by
    // copying rectangles of the back buffer rather than by swaps.
    BackBufferAge(bool egl, const GlxSurface* glx, bool copied);

    int Age() const;
    // After an event that may have taken the buffer's contents (expose, resize, lost device):
    // the next frame is drawn whole.
    void Lost() { _valid = false; }
    // After each swap of a drawn frame.
    void Presented() { _valid = true; }
    // "reported", "preserved", "kept (copied, not swapped)" or "unknown", for the log.
    const char* How() const;

private:
    enum class Source { Unknown, Reported, ReportedByGlx, Preserved, Copied };
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    Source _source = Source::Unknown;
    bool _valid = false;
    void* _display = nullptr;
    void* _surface = nullptr;
    QuerySurface _query = nullptr;
    const GlxSurface* _glx = nullptr;
};

} // namespace sdl
