#pragma once

#include "backends/gl/GlBatcher.h"

#include <array>

namespace gl {

// Pictures of the screen's size kept across frames (the cached layer, a fading panel's
// picture) and the one way they are laid over a frame.
//
// On a software rasteriser a pass over every pixel of the screen is most of what a frame
// costs, and how much depends on the way: Mesa's llvmpipe copies a quad of one texture read
// 1:1 (nearest, no blending) about three times faster than a framebuffer blit or our sprite
// program, but only on its straight-copy path, which it takes when the picture and the screen
// are BGRA, the screen has no depth buffer, and the shader does no more than read the texture
// (and multiply it) at full precision. So the pictures are BGRA where the context has it, and
// laid by programs of that shape, as one quad over just the rectangle that is wanted.
class ScreenPictures {
public:
    ScreenPictures() = default;
    ScreenPictures(const ScreenPictures&) = delete;
    ScreenPictures& operator=(const ScreenPictures&) = delete;

    // Takes the two programs (built from PictureFragmentSource: a copy, and a copy times the
    // uniform `alpha` names) and makes the quad's buffers, with the context current. bgra: keep
    // pictures as BGRA where the context can (the software rasteriser's fast path needs it).
    void Init(unsigned copy, unsigned faded, int alpha, bool es, bool bgra);
    // Frees the programs and buffers (with the context current).
    void Free();

    // A colour texture of this size and a framebuffer drawing into it, or false (both left 0)
    // when the framebuffer is incomplete; the framebuffer bound before stays bound.
    bool MakeTarget(int width, int height, unsigned& framebuffer, unsigned& texture);

    // Lays the rectangle `rect` of a picture of the screen's size (width x height) over the same
    // rectangle of the bound framebuffer: replacing what is there; blended over it as
    // premultiplied colour times `alpha`; or as `alpha` of it and 1 - `alpha` of what is there
    // (a cross-fade, for opaque pictures). Leaves blending on and the scissor off.
    enum class Mode { Replace, Over, Crossfade };
    void Lay(unsigned texture, int width, int height, const ScissorRect& rect, Mode mode, float alpha = 1.0f);

    // Lays a whole picture, scaled, over the clip-space rectangle [x0, x1] x [y0, y1] of the
    // bound framebuffer (viewport width x height), blended over it as premultiplied colour and
    // read through the texture's own filter; only inside `clip` where given. Leaves blending on
    // and the scissor off.
    void LayScaled(unsigned texture, int width, int height, const std::array<float, 4>& rect, const ScissorRect* clip);

private:
    unsigned _copy = 0;
    unsigned _faded = 0;
    int _alpha = -1; // the faded program's alpha uniform
    unsigned _vao = 0;
    unsigned _vertices = 0;
    unsigned _indices = 0;
    bool _es = true;
    bool _bgra = false;
};

} // namespace gl
