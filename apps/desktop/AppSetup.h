#pragma once

#include "engine/Engine.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class EngineServices;
} // namespace engine

// Where the game's files are, as the command line and the platform give them.
struct AppPaths {
    // The runtime data folder (Resources/, StreamingAssets/, Fonts/).
    std::filesystem::path DataDir;
    // The preferences file.
    std::filesystem::path PrefsFile;
};

// The engine set-up that the windowed run and the headless run of the desktop app share:
// resources and packaged data pointed at the data folder, the preferences store opened on its
// file, the engine on the given platform with every module (rendering, hit tests, interface,
// sound), and the game's scenes registered. LoadFirstScene then starts the game.
class AppSetup {
public:
    static constexpr const char* PREFS_FILE_NAME = "prefs.txt";

    AppSetup(engine::Platform platform, const AppPaths& paths);
    ~AppSetup();
    AppSetup(const AppSetup&) = delete;
    AppSetup& operator=(const AppSetup&) = delete;

    engine::Engine& Engine() { return *_engine; }
    engine::EngineServices& Services() { return *_services; }
    // Loads the splash scene the game starts with.
    void LoadFirstScene();
    // The run ends (the window closed, the game quit, the process was asked to end): the game
    // hears that it is ending, as from the platform, and saves the puzzle in play.
    void Close();

    // The preferences file inside `folder`.
    static std::filesystem::path PrefsFileIn(const std::filesystem::path& folder);

private:
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::EngineServices> _services;
};
