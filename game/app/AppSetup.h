#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {
class EngineServices;
class IPrivateStore;
} // namespace engine

// What a caller chooses when it makes the app: the backends, where the data is, where the
// player's files are kept, and how a run is pinned down.
struct AppOptions {
    // The backends; the device is required (see engine::Platform).
    engine::Platform Platform;
    // The runtime data folder (Resources/, StreamingAssets/, Fonts/).
    std::filesystem::path DataRoot;
    // The private folder for the preferences and the games in progress; none keeps them in
    // memory for the run.
    std::shared_ptr<engine::IPrivateStore> PrivateStore;
    // Seeds every random source of the game, so a scripted run lays out the same board.
    std::optional<std::uint32_t> Seed;
    // Drag input reads fingers (true) or the mouse (false) whatever the device says.
    std::optional<bool> UseTouches;
    // Saved games are written by the engine's work queue rather than in the frame, where the
    // queue has a worker thread.
    bool BackgroundSaves = true;
};

// The one set-up of the whole app, shared by the desktop app, its script hosts, the test world
// and the benchmarks: the resources and packaged data pointed at the data root, the preferences
// and saved games opened on the private store, the engine on the given backends with every
// module (rendering, hit tests, interface, sound), the game's scenes registered, and the random
// sources seeded. LoadFirstScene then starts the game; Close is its end.
class AppSetup {
public:
    static constexpr const char* PREFS_FILE_NAME = "prefs.txt";

    explicit AppSetup(AppOptions options);
    // Waits for the saves still being written, then takes the modules and the engine down.
    ~AppSetup();
    AppSetup(const AppSetup&) = delete;
    AppSetup& operator=(const AppSetup&) = delete;

    engine::Engine& Engine() { return *_engine; }
    engine::EngineServices& Services() { return *_services; }
    // Loads the splash scene the game starts with.
    void LoadFirstScene();
    // The run ends (the window closed, the game quit, the process was asked to end): the game
    // hears that it is ending, as from the platform, saves the puzzle in play, and the save is
    // on disk when this returns.
    void Close();

private:
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::EngineServices> _services;
    int _reportHook = 0;
    bool _touchesOverridden = false;
};
