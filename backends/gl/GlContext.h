#pragma once

#include <string>

struct SDL_Window;

namespace gl {

// A hidden window with a GL ES 3.0 context made current, for tests, benchmarks and tools that
// render without showing anything (SDL_VIDEODRIVER=offscreen needs no X server). Falls back
// to a desktop 3.3 core context where ES is not offered.
class OffscreenContext {
public:
    // Which context to ask for: ES 3.0 falling back to desktop 3.3 core, or one of them only.
    enum class Profile { Any, Es, Core };

    OffscreenContext(int width, int height, Profile profile = Profile::Any);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool Ok() const { return _context != nullptr; }
    const std::string& Error() const { return _error; }
    SDL_Window* Window() const { return _window; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    bool _sdlStarted = false;
    std::string _error;
};

} // namespace gl
