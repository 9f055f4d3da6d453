#pragma once

#include "DesktopOptions.h"
#include "game/app/AppSetup.h"

#include <filesystem>
#include <string>

// Where the game's files are, as the command line and the platform give them.
struct AppPaths {
    // The runtime data folder (Resources/, StreamingAssets/, Fonts/).
    std::filesystem::path DataDir;
    // The private folder for the preferences and the games in progress; empty keeps them in
    // memory for the run.
    std::filesystem::path PrivateDir;
};

// Where the data folder and the private folder are: --data, else beside the executable
// (DataLocation); --prefs-dir, else the platform's folder for the user's application data
// (SDL_GetPrefPath("Orvendale", "Lurvanetto")). False with `error` when there is no data folder.
bool ResolveAppPaths(const DesktopOptions& options, AppPaths& paths, std::string& error);

// The app's options for the desktop on these backends: the data folder, the private folder on
// disk (crash-safe files), and the command line's choices.
AppOptions DesktopAppOptions(const engine::Platform& platform, const AppPaths& paths, const DesktopOptions& options);
