/*
 * Picks once, in the constructor, how the age of the back buffer can be known, and answers from
 * that choice each frame. The sources are tried in order: copied frames, an age from GLX, an age
 * from EGL, then a preserved EGL surface; the first that holds wins, otherwise the source stays
 * unknown. The answer also depends on the valid flag, which Presented sets and Lost clears, so the
 * age is 0 until a first frame has been presented.
 */
#include "backends/sdl2/BackBufferAge.h"

#include "backends/sdl2/GlProcs.h"
#include "backends/sdl2/GlxSurface.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <SDL_egl.h>
#endif

namespace sdl {

namespace {

// EGL's name for the back buffer's age (the buffer-age extension).
constexpr int BUFFER_AGE = 0x313D;

} // namespace

BackBufferAge::BackBufferAge(bool egl, const GlxSurface* glx, bool copied)
{
#ifdef __EMSCRIPTEN__
    // A WebGL canvas is cleared after the page shows it.
    (void)egl;
    (void)glx;
    (void)copied;
#else
    if (copied) {
        _source = Source::Copied;
        return;
    }
    // The pointer is kept and asked again in Age, so the GLX window must outlive this object.
    if (glx && glx->Ok() && glx->ReportsAge()) {
        _glx = glx;
        _source = Source::ReportedByGlx;
        return;
    }
    if (!egl) return;
    using GetDisplay = EGLDisplay (*)();
    using GetSurface = EGLSurface (*)(EGLint);
    using QueryString = const char* (*)(EGLDisplay, EGLint);
    using SurfaceAttrib = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint);
    // QuerySurface spells EGL's types as plain pointers, int and unsigned; these checks confirm
    // that the sizes match.
    static_assert(sizeof(EGLint) == sizeof(int) && sizeof(EGLBoolean) == sizeof(unsigned));
    static_assert(BUFFER_AGE == EGL_BUFFER_AGE_EXT);
    using Query = QuerySurface;
    auto getDisplay = LookupGl<GetDisplay>("eglGetCurrentDisplay");
    auto getSurface = LookupGl<GetSurface>("eglGetCurrentSurface");
    auto queryString = LookupGl<QueryString>("eglQueryString");
    auto surfaceAttrib = LookupGl<SurfaceAttrib>("eglSurfaceAttrib");
    auto query = LookupGl<Query>("eglQuerySurface");
    if (!getDisplay || !getSurface || !queryString || !surfaceAttrib || !query) return;
    EGLDisplay display = getDisplay();
    EGLSurface surface = getSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return;
    _display = display;
    _surface = surface;
    _query = query;
    if (NamesExtension(queryString(display, EGL_EXTENSIONS), "EGL_EXT_buffer_age")) {
        _source = Source::Reported;
        return;
    }
    // Kept through the swap: the back buffer then always holds the frame last shown. Asked only
    // where the age is not reported, as keeping it may cost the platform a copy each swap.
    EGLint behaviour = 0;
    // An accepted request is not enough: the behaviour is read back, and only a preserved answer
    // counts.
    if (surfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)
        && query(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED)
        _source = Source::Preserved;
#endif
}

int BackBufferAge::Age() const
{
    // Even a preserved or copied buffer counts as unknown before the first present and after a
    // loss.
    if (!_valid) return 0;
    switch (_source) {
    case Source::Preserved:
    case Source::Copied:
        return 1;
    case Source::ReportedByGlx: {
        const int age = _glx->Age();
        return age > 0 ? age : 0;
    }
    case Source::Reported: {
        int age = 0;
        // A failed query gives 0, so the frame is drawn whole; a negative age ends the same way.
        if (!_query(_display, _surface, BUFFER_AGE, &age)) return 0;
        return age > 0 ? age : 0;
    }
    case Source::Unknown:
        break;
    }
    return 0;
}

const char* BackBufferAge::How() const
{
    switch (_source) {
    case Source::Reported:
    case Source::ReportedByGlx:
        return "reported";
    case Source::Copied:
        return "kept (copied, not swapped)";
    case Source::Preserved:
        return "preserved";
    case Source::Unknown:
        break;
    }
    return "unknown";
}

} // namespace sdl
