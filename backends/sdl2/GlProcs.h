#pragma once

#include <SDL.h>

#include <cstring>

namespace sdl {

// A function of the GL platform (GL, EGL, GLX) through SDL's loader, as the type it has;
// null where the platform has none by that name.
template <typename F>
F LookupGl(const char* name)
{
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// Whether the space-separated extension list names `extension` whole (not as the start of a
// longer name).
inline bool NamesExtension(const char* list, const char* extension)
{
    if (!list) return false;
    const std::size_t n = std::strlen(extension);
    for (const char* at = std::strstr(list, extension); at; at = std::strstr(at + n, extension)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[n] == '\0' || at[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace sdl
