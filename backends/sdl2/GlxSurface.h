#pragma once

#include <vector>

namespace sdl {

// The GLX window the current GL context draws into, and what its GLX offers beyond the swap:
// the back buffer's age (the buffer-age extension, GPU drivers) and copying a rectangle of the
// back buffer to the window (the copy-sub-buffer extension, which Mesa's software GLX offers,
// putting only that rectangle through shared memory). Functions are looked up through SDL's
// GL loader, so nothing links against GLX. Made with the context current; Ok() is false where
// the context is not GLX's (EGL, the browser).
class GlxSurface {
public:
    GlxSurface();

    bool Ok() const { return _display != nullptr && _drawable != 0; }
    bool ReportsAge() const { return _queryDrawable != nullptr; }
    bool CopiesRects() const { return _copySubBuffer != nullptr; }
    // The back buffer's age as the driver reports it (0: unknown).
    int Age() const;
    // A rectangle of the window, in pixels from its bottom left.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Shows the rectangles of the back buffer in the window; the back buffer keeps its
    // contents. False when the X server refused a copy (a rectangle outside the driver's
    // buffer, which lags the window's size until the next swap): the window may then show
    // part of an older frame, and the X error is kept from ending the process.
    bool CopyRects(const std::vector<Box>& boxes) const;

private:
    // GLX's types as plain ones: Display*, an XID, a GLXContext.
    using QueryDrawable = void (*)(void*, unsigned long, int, unsigned*);
    using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    using Sync = int (*)(void*, int);
    void* _display = nullptr;
    unsigned long _drawable = 0;
    QueryDrawable _queryDrawable = nullptr;
    CopySubBuffer _copySubBuffer = nullptr;
    // Xlib's, from the copy already loaded for SDL and GLX: copying only with them at hand.
    SetErrorHandler _setErrorHandler = nullptr;
    Sync _sync = nullptr;
};

} // namespace sdl
