/*
 * Makes screen-sized colour textures with framebuffers to draw into, and lays such textures over
 * the bound framebuffer as a single textured quad. Init must run first with the context current:
 * it builds the one vertex array, vertex buffer and index buffer that both laying methods share.
 * Each lay computes four corners, has LoadQuad upload them and bind the texture, then picks a
 * program and blend state and draws six indices. The viewport, program and texture binding are
 * left changed, so a caller in the middle of its own drawing has to set its state again.
 */
#include "backends/gl/GlPictures.h"

#include "backends/gl/GlApi.h"
#include "backends/gl/GlShaders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gl {

namespace {

Api& F() { return Functions(); }

// GL_BGRA (desktop: a pixel format) and GL_BGRA_EXT (ES: also the internal format) share it.
constexpr GLenum BGRA = 0x80E1;
constexpr GLenum CONSTANT_ALPHA = 0x8003;
constexpr GLenum ONE_MINUS_CONSTANT_ALPHA = 0x8004;

// One vertex as uploaded: clip-space position, then texture coordinate. Init's attribute offsets
// and stride come from this layout.
struct Corner {
    float x, y, u, v;
};

// Binds the quad's vertex array, fills its buffer with these corners and binds the picture.
void LoadQuad(unsigned vao, unsigned vertices, const Corner (&corners)[4], unsigned texture)
{
    F().BindVertexArray(vao);
    F().BindBuffer(ARRAY_BUFFER, vertices);
    F().BufferData(ARRAY_BUFFER, GLsizeiptr(sizeof(corners)), corners, STREAM_DRAW);
    F().ActiveTexture(TEXTURE0);
    F().BindTexture(TEXTURE_2D, texture);
}

} // namespace

void ScreenPictures::Init(unsigned copy, unsigned faded, int alpha, bool es, bool bgra)
{
    _copy = copy;
    _faded = faded;
    _alpha = alpha;
    _es = es;
    _bgra = bgra;
    F().GenVertexArrays(1, &_vao);
    F().BindVertexArray(_vao);
    F().GenBuffers(1, &_vertices);
    F().GenBuffers(1, &_indices);
    F().BindBuffer(ARRAY_BUFFER, _vertices);
    F().BufferData(ARRAY_BUFFER, GLsizeiptr(4 * sizeof(Corner)), nullptr, STREAM_DRAW);
    F().EnableVertexAttribArray(POSITION);
    F().VertexAttribPointer(POSITION, 2, FLOAT, 0, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, x)));
    F().EnableVertexAttribArray(UV);
    F().VertexAttribPointer(UV, 2, FLOAT, 0, sizeof(Corner), reinterpret_cast<const void*>(offsetof(Corner, u)));
    // Two triangles sharing the diagonal 0-2, so the corners must be given in order around the
    // rectangle.
    const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    // The vertex array records this binding, so it has to be made while _vao is bound; LoadQuad
    // then needs to bind only the vertex buffer.
    F().BindBuffer(ELEMENT_ARRAY_BUFFER, _indices);
    F().BufferData(ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(quad)), quad, STATIC_DRAW);
    F().BindVertexArray(0);
}

// Ids that are 0 are skipped and all are zeroed afterwards, so calling this without Init, or
// twice, deletes nothing extra.
void ScreenPictures::Free()
{
    if (_copy) F().DeleteProgram(_copy);
    if (_faded) F().DeleteProgram(_faded);
    if (_vertices) F().DeleteBuffers(1, &_vertices);
    if (_indices) F().DeleteBuffers(1, &_indices);
    if (_vao) F().DeleteVertexArrays(1, &_vao);
    _copy = _faded = _vertices = _indices = _vao = 0;
}

bool ScreenPictures::MakeTarget(int width, int height, unsigned& framebuffer, unsigned& texture)
{
    GLint bound = 0;
    F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &bound);
    // BGRA first where wanted, else (or when the context refuses it) RGBA.
    for (const bool bgra : {true, false}) {
        if (bgra && !_bgra) continue;
        // Drops errors left by earlier calls, so that the check below sees only those raised by
        // this attempt.
        while (F().GetError() != NO_ERROR_CODE) {
        }
        F().GenTextures(1, &texture);
        F().ActiveTexture(TEXTURE0);
        F().BindTexture(TEXTURE_2D, texture);
        // ES wants the internal format to match the BGRA pixel format, while desktop GL stores
        // RGBA8 and takes BGRA only as the pixel layout.
        if (bgra) F().TexImage2D(TEXTURE_2D, 0, GLint(_es ? BGRA : RGBA8), width, height, 0, BGRA, UNSIGNED_BYTE, nullptr);
        else F().TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), width, height, 0, RGBA, UNSIGNED_BYTE, nullptr);
        F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, NEAREST);
        F().TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, NEAREST);
        F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
        F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
        F().BindTexture(TEXTURE_2D, 0);
        F().GenFramebuffers(1, &framebuffer);
        F().BindFramebuffer(FRAMEBUFFER, framebuffer);
        F().FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, texture, 0);
        const bool complete =
            F().GetError() == NO_ERROR_CODE && F().CheckFramebufferStatus(FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
        // Restored on success and failure alike, and before the failed framebuffer is deleted.
        F().BindFramebuffer(FRAMEBUFFER, unsigned(bound));
        if (complete) return true;
        F().DeleteFramebuffers(1, &framebuffer);
        F().DeleteTextures(1, &texture);
        framebuffer = 0;
        texture = 0;
        // Remembered in the object, so later targets go straight to RGBA.
        if (bgra) _bgra = false; // not offered here: RGBA from now on
    }
    return false;
}

void ScreenPictures::Lay(unsigned texture, int width, int height, const ScissorRect& rect, Mode mode, float alpha)
{
    if (rect.width <= 0 || rect.height <= 0 || width <= 0 || height <= 0) return;
    // The quad covers the rectangle's pixels exactly and reads the picture at the same pixel
    // centres, so a copy is exact.
    const float x0 = float(rect.x) / float(width), x1 = float(rect.x + rect.width) / float(width);
    // On a 200 pixel wide screen, x = 50 and width = 100 give u from 0.25 to 0.75 and clip x from
    // -0.5 to 0.5.
    const float y0 = float(rect.y) / float(height), y1 = float(rect.y + rect.height) / float(height);
    const Corner corners[4] = {{x0 * 2.0f - 1.0f, y0 * 2.0f - 1.0f, x0, y0},
        {x1 * 2.0f - 1.0f, y0 * 2.0f - 1.0f, x1, y0}, {x1 * 2.0f - 1.0f, y1 * 2.0f - 1.0f, x1, y1},
        {x0 * 2.0f - 1.0f, y1 * 2.0f - 1.0f, x0, y1}};
    F().Viewport(0, 0, width, height);
    F().Disable(SCISSOR_TEST);
    LoadQuad(_vao, _vertices, corners, texture);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Only Over multiplies in the shader, and only below full opacity; Crossfade takes its alpha
    // from the blend constant, and Replace ignores it.
    const bool faded = mode == Mode::Over && alpha < 1.0f;
    F().UseProgram(faded ? _faded : _copy);
    if (faded) F().Uniform1f(_alpha, alpha);
    if (mode == Mode::Replace) {
        F().Disable(BLEND);
    } else if (mode == Mode::Crossfade) {
        // The blend's constant share: the rasteriser's fast path blends it without a shader step.
        F().Enable(BLEND);
        F().BlendColor(0.0f, 0.0f, 0.0f, alpha);
        // With alpha 0.25 the result is 0.25 of the picture plus 0.75 of what is there.
        F().BlendFunc(CONSTANT_ALPHA, ONE_MINUS_CONSTANT_ALPHA);
    } else {
        F().Enable(BLEND);
        F().BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    }
    F().DrawElements(TRIANGLES, 6, UNSIGNED_INT, nullptr);
    // Puts back the premultiplied blending that Replace and Crossfade changed.
    F().Enable(BLEND);
    F().BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    F().BindVertexArray(0);
}

void ScreenPictures::LayScaled(unsigned texture, int width, int height, const std::array<float, 4>& rect, const ScissorRect* clip)
{
    // A null clip means the whole viewport, whereas an empty one draws nothing.
    if (width <= 0 || height <= 0 || (clip && (clip->width <= 0 || clip->height <= 0))) return;
    // The rectangle is already in clip space, so it is used unconverted, with the full texture
    // stretched across it.
    const Corner corners[4] = {{rect[0], rect[1], 0.0f, 0.0f}, {rect[2], rect[1], 1.0f, 0.0f}, {rect[2], rect[3], 1.0f, 1.0f},
        {rect[0], rect[3], 0.0f, 1.0f}};
    F().Viewport(0, 0, width, height);
    if (clip) {
        F().Enable(SCISSOR_TEST);
        F().Scissor(clip->x, clip->y, clip->width, clip->height);
    } else {
        F().Disable(SCISSOR_TEST);
    }
    LoadQuad(_vao, _vertices, corners, texture);
    F().UseProgram(_copy);
    F().Enable(BLEND);
    F().BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    F().DrawElements(TRIANGLES, 6, UNSIGNED_INT, nullptr);
    F().Disable(SCISSOR_TEST);
    F().BindVertexArray(0);
}

} // namespace gl
