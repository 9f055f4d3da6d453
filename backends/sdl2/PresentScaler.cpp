/*
 * Keeps an offscreen colour buffer of fixed size and copies it, stretched, into the window's
 * framebuffer. The constructor loads the GL entry points into one table that all scalers share,
 * then builds a renderbuffer and attaches it to a framebuffer. A zero _framebuffer marks a scaler
 * that could not be built, and Bind, Unbind, Blit and the destructor then do nothing. For a frame
 * the caller draws while the buffer is bound, calls Blit, swaps, and calls Bind again. All of it
 * needs the GL context current.
 */
#include "backends/sdl2/PresentScaler.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>
#include <type_traits>

namespace sdl {

namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLbitfield = unsigned int;
using GLfloat = float;

// GL's own enum values, spelled out because no GL header is included here.
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum RENDERBUFFER = 0x8D41;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum RGBA8 = 0x8058;
constexpr GLenum SCISSOR_TEST = 0x0C11;
constexpr GLbitfield COLOR_BUFFER_BIT = 0x4000;
constexpr GLenum LINEAR = 0x2601;

// The few entry points the scaler needs, loaded through SDL like the renderer's.
struct Functions {
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*GenRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;
    void (*Disable)(GLenum) = nullptr;
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*Clear)(GLbitfield) = nullptr;

    // Looks up every entry point even after one is missing, and returns true only if all were
    // found. The table must not be called through after a false result, as some pointers may be
    // null.
    bool Load()
    {
        bool ok = true;
        auto get = [&ok](auto& fn, const char* name) {
            // The cast takes its type from the member passed in, so each declaration above must
            // match the signature of the GL function named beside it.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
            ok = ok && fn != nullptr;
        };
        get(GenFramebuffers, "glGenFramebuffers");
        get(DeleteFramebuffers, "glDeleteFramebuffers");
        get(BindFramebuffer, "glBindFramebuffer");
        get(GenRenderbuffers, "glGenRenderbuffers");
        get(DeleteRenderbuffers, "glDeleteRenderbuffers");
        get(BindRenderbuffer, "glBindRenderbuffer");
        get(RenderbufferStorage, "glRenderbufferStorage");
        get(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
        get(CheckFramebufferStatus, "glCheckFramebufferStatus");
        get(BlitFramebuffer, "glBlitFramebuffer");
        get(Disable, "glDisable");
        get(ClearColor, "glClearColor");
        get(Clear, "glClear");
        return ok;
    }
};

Functions& Gl()
{
    static Functions functions;
    return functions;
}

} // namespace

// On success the new framebuffer is left bound, so drawing goes offscreen from here on. On failure
// _framebuffer stays or becomes 0, which Ok() reports.
PresentScaler::PresentScaler(int width, int height) : _width(width), _height(height)
{
    // The size is tested first, so a bad one returns before any lookup.
    if (width <= 0 || height <= 0 || !Gl().Load()) {
        engine::Log::Warning("PresentScaler: the GL context cannot scale a screen; the picture is drawn unscaled");
        return;
    }
    Gl().GenRenderbuffers(1, &_colour);
    Gl().BindRenderbuffer(RENDERBUFFER, _colour);
    Gl().RenderbufferStorage(RENDERBUFFER, RGBA8, width, height);
    Gl().GenFramebuffers(1, &_framebuffer);
    Gl().BindFramebuffer(FRAMEBUFFER, _framebuffer);
    Gl().FramebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, _colour);
    if (Gl().CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("PresentScaler: the offscreen buffer is incomplete; the picture is drawn unscaled");
        // Back to the window's framebuffer before the names are deleted and zeroed, so later draws
        // land in the window and the destructor does not delete them twice.
        Gl().BindFramebuffer(FRAMEBUFFER, 0);
        Gl().DeleteFramebuffers(1, &_framebuffer);
        Gl().DeleteRenderbuffers(1, &_colour);
        _framebuffer = 0;
        _colour = 0;
    }
}

PresentScaler::~PresentScaler()
{
    if (_framebuffer == 0) return;
    Gl().BindFramebuffer(FRAMEBUFFER, 0);
    Gl().DeleteFramebuffers(1, &_framebuffer);
    Gl().DeleteRenderbuffers(1, &_colour);
}

void PresentScaler::Bind()
{
    if (_framebuffer != 0) Gl().BindFramebuffer(FRAMEBUFFER, _framebuffer);
}

void PresentScaler::Unbind()
{
    if (_framebuffer != 0) Gl().BindFramebuffer(FRAMEBUFFER, 0);
}

// Leaves the window's framebuffer bound for both reading and drawing. The caller has to Bind()
// again before drawing the next frame offscreen.
void PresentScaler::Blit(const engine::Rect& target)
{
    if (_framebuffer == 0) return;
    // The scissor test limits clears and blits alike, so a rectangle left by the renderer would
    // cut both the black bars and the picture. It stays disabled afterwards.
    Gl().Disable(SCISSOR_TEST);
    Gl().BindFramebuffer(FRAMEBUFFER, 0);
    Gl().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Gl().Clear(COLOR_BUFFER_BIT);
    Gl().BindFramebuffer(READ_FRAMEBUFFER, _framebuffer);
    Gl().BindFramebuffer(DRAW_FRAMEBUFFER, 0);
    // Both edges are rounded, not the origin and the size. A 1280x800 screen in a 1920x1080
    // drawable is scaled by 1.35 to 1728x1080 at x 96, so x0 is 96 and x1 is 1824.
    const auto x0 = static_cast<GLint>(std::lround(target.x));
    const auto y0 = static_cast<GLint>(std::lround(target.y));
    const auto x1 = static_cast<GLint>(std::lround(target.XMax()));
    const auto y1 = static_cast<GLint>(std::lround(target.YMax()));
    Gl().BlitFramebuffer(0, 0, _width, _height, x0, y0, x1, y1, COLOR_BUFFER_BIT, LINEAR);
    Gl().BindFramebuffer(READ_FRAMEBUFFER, 0);
}

} // namespace sdl
