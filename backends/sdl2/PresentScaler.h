#pragma once

#include "engine/core/Math.h"

namespace sdl {

// Draws an emulated screen that differs from the window's drawable size (the window decides each
// frame whether it does; one the size of the drawable is drawn straight into it): the renderer draws into
// an offscreen colour buffer of the emulated size (bound as the current framebuffer between
// frames, so read-backs and screenshots see the emulated screen), which is scaled into the
// window, letterboxed, just before the swap. Needs the GL context current.
class PresentScaler {
public:
    PresentScaler(int width, int height);
    ~PresentScaler();
    PresentScaler(const PresentScaler&) = delete;
    PresentScaler& operator=(const PresentScaler&) = delete;

    bool Ok() const { return _framebuffer != 0; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Scales the buffer into `target` of the default framebuffer (cleared to black around it),
    // then binds the buffer again for the next frame.
    void Blit(const engine::Rect& target);
    void Bind();
    // Draws go straight to the window again (while its drawable has the emulated size).
    void Unbind();

private:
    int _width = 0;
    int _height = 0;
    unsigned _framebuffer = 0;
    unsigned _colour = 0;
};

} // namespace sdl
