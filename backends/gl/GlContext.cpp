/*
 * Tries one GL configuration after another, each with its own hidden window, until a context is
 * created and made current. Failures do not throw: the last failed step's message stays in the
 * error string and the context stays null, which is what Ok() tests. The destructor takes down as
 * much as the constructor got to make.
 */
#include "backends/gl/GlContext.h"

#include <SDL.h>

namespace gl {

OffscreenContext::OffscreenContext(int width, int height, Profile profile) : _width(width), _height(height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        _error = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // Set only after a successful init, so the destructor's quit call has an init to match, even
    // when each attempt below fails.
    _sdlStarted = true;
    struct Attempt {
        int profile, major, minor;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
    for (const Attempt& a : attempts) {
        if (profile == Profile::Es && a.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
        if (profile == Profile::Core && a.profile != SDL_GL_CONTEXT_PROFILE_CORE) continue;
        // SDL applies these attributes when it creates the window and the context, so they come
        // before both, and a second attempt needs a new window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // as the game's window: nothing is depth-tested
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow("Lurvanetto offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) {
            _error = std::string("window: ") + SDL_GetError();
            continue;
        }
        _context = SDL_GL_CreateContext(_window);
        if (_context) {
            SDL_GL_MakeCurrent(_window, _context);
            // Drops the message an earlier failed attempt left.
            _error.clear();
            return;
        }
        _error = std::string("GL context: ") + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
}

OffscreenContext::~OffscreenContext()
{
    // Reverse order of creation: the context goes before its window, the video subsystem last.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace gl
