#pragma once

#include <filesystem>

struct SDL_Window;

// The icon a desktop shows for the game's window (task bar, window switcher): the application
// icon the build rasterised into the data folder. Without it the window keeps the desktop's
// default icon and a warning names the file.
class WindowIcon {
public:
    // Where the data folder keeps it.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
    // True when the picture was read and handed to the window.
    static bool Apply(SDL_Window* window, const std::filesystem::path& png);
};
