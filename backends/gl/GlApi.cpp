/*
 * Fills one shared table of GL function pointers by asking SDL for each name in the
 * LURV_GL_FUNCTIONS list.
 */
#include "backends/gl/GlApi.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <string>
#include <string_view>

namespace gl {

Api& Functions()
{
    // Callers share this one table; its pointers are null until Load() has run.
    static Api api;
    return api;
}

bool Load()
{
    Api& api = Functions();
    bool ok = true;
    // GetStringi is absent from some ES 2 drivers and only used for extension lists.
#define LURV_GL_LOAD(name, ret, params)                                                                   \
    api.name = reinterpret_cast<ret(LURV_GL_CALL*) params>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!api.name && std::string_view(#name) != "GetStringi" && ok) {                                      \
        engine::Log::Warning(std::string("GlRenderer: the GL function gl") + #name + " is missing");      \
        ok = false;                                                                                         \
    }
    // The list runs on after a miss, so the remaining pointers are still filled and only the first
    // miss is logged.
    LURV_GL_FUNCTIONS(LURV_GL_LOAD)
#undef LURV_GL_LOAD
    return ok;
}

} // namespace gl
