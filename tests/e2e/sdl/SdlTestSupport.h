/*
 * Helpers that let tests steer SDL from outside: made-up input and window events, scoped
 * environment variables and a scratch folder. The push functions only add to SDL's queue, so
 * nothing changes until the window under test polls. Each event starts zeroed, which leaves the
 * fields not set here at 0.
 */
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace sdltest {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    // The process id keeps test programs running at the same time apart. Within one process the
    // same name means the same folder, and a second TempDir would empty it.
    explicit TempDir(const std::string& name)
        : _path(std::filesystem::temp_directory_path() / ("lurv_e2e_sdl_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir()
    {
        // Taking an error code keeps remove_all from throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name)
    {
        // Copied at once, since setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        _had = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (_had) ::setenv(_name.c_str(), _old.c_str(), 1);
        else ::unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::string _old;
    // Tells a variable that was unset from one that was empty, so the first is removed again and
    // not left as an empty string.
    bool _had = false;
};

// Positions are fractions of the window from its top-left corner, as SDL sends them, not pixels.
inline void PushFinger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

inline void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void PushMouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

} // namespace sdltest
