#include "backends/sdl2/SdlLogSink.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <string>

namespace sdl {

void UseSdlLogSink()
{
    // SDL would filter by its own priority too; the engine has filtered already.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        SDL_LogPriority priority = SDL_LOG_PRIORITY_INFO;
        if (level == engine::LogLevel::Warning) priority = SDL_LOG_PRIORITY_WARN;
        if (level == engine::LogLevel::Error) priority = SDL_LOG_PRIORITY_ERROR;
        const std::string line(text);
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", line.c_str());
    });
}

} // namespace sdl
