#include "backends/sdl2/GlxSurface.h"

#include "backends/sdl2/GlProcs.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace sdl {

namespace {

// GLX's name for the back buffer's age.
constexpr int GLX_BACK_BUFFER_AGE = 0x20F4;

// X errors raised during a copy, counted instead of ending the process (Xlib's own handler).
int g_copyErrors = 0;
int CountError(void*, void*)
{
    ++g_copyErrors;
    return 0;
}

} // namespace

GlxSurface::GlxSurface()
{
#ifndef __EMSCRIPTEN__
    // GLX's name for the screen of a context.
    constexpr int GLX_SCREEN_OF_CONTEXT = 0x800C;
    using GetCurrentDisplay = void* (*)();
    using GetCurrentDrawable = unsigned long (*)();
    using GetCurrentContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = const char* (*)(void*, int);
    auto currentDisplay = LookupGl<GetCurrentDisplay>("glXGetCurrentDisplay");
    auto currentDrawable = LookupGl<GetCurrentDrawable>("glXGetCurrentDrawable");
    auto currentContext = LookupGl<GetCurrentContext>("glXGetCurrentContext");
    auto queryContext = LookupGl<QueryContext>("glXQueryContext");
    auto queryExtensions = LookupGl<QueryExtensions>("glXQueryExtensionsString");
    if (!currentDisplay || !currentDrawable || !currentContext || !queryContext || !queryExtensions) return;
    void* context = currentContext();
    void* display = currentDisplay();
    const unsigned long drawable = currentDrawable();
    if (!context || !display || drawable == 0) return;
    int screen = 0;
    if (queryContext(display, context, GLX_SCREEN_OF_CONTEXT, &screen) != 0) return;
    const char* extensions = queryExtensions(display, screen);
    _display = display;
    _drawable = drawable;
    if (NamesExtension(extensions, "GLX_EXT_buffer_age"))
        _queryDrawable = LookupGl<QueryDrawable>("glXQueryDrawable");
    if (NamesExtension(extensions, "GLX_MESA_copy_sub_buffer")) {
        if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            _setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
            _sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
            // Still loaded by SDL and GLX; this handle only counted a reference.
            dlclose(x11);
        }
        if (_setErrorHandler && _sync) _copySubBuffer = LookupGl<CopySubBuffer>("glXCopySubBufferMESA");
    }
#endif
}

int GlxSurface::Age() const
{
    if (!Ok() || !_queryDrawable) return 0;
    unsigned age = 0;
    _queryDrawable(_display, _drawable, GLX_BACK_BUFFER_AGE, &age);
    return int(age);
}

bool GlxSurface::CopyRects(const std::vector<Box>& boxes) const
{
    if (!Ok() || !_copySubBuffer) return false;
    g_copyErrors = 0;
    const ErrorHandler before = _setErrorHandler(CountError);
    for (const Box& b : boxes)
        if (b.width > 0 && b.height > 0) _copySubBuffer(_display, _drawable, b.x, b.y, b.width, b.height);
    // Every reply in, so that an error of these copies reaches the counter and not the
    // handler that comes back.
    _sync(_display, 0);
    _setErrorHandler(before);
    return g_copyErrors == 0;
}

} // namespace sdl
