#pragma once

#include "game/app/AppSetup.h"
#include "tests/support/World.h"

#include <memory>

namespace test {

// The app's own set-up, made on a test world's backends and kept by the world.
class AppOnWorld final : public MadeEngine {
public:
    explicit AppOnWorld(AppOptions options) : App(std::move(options)) {}
    engine::Engine& Engine() override { return App.Engine(); }
    engine::EngineServices& Services() override { return App.Services(); }
    AppSetup App;
};

// A maker for World(maker) that builds the whole app with `options` on the world's backends
// (the data of the build; preferences and saved games in memory unless the options give a
// store) and points `made` at its set-up.
inline World::EngineMaker MakeApp(AppOptions options, AppSetup*& made)
{
    AppSetup** slot = &made;
    return [options, slot](const engine::Platform& platform) {
        AppOptions chosen = options;
        chosen.Platform = platform;
        if (chosen.DataRoot.empty()) chosen.DataRoot = LURV_DATA_DIR;
        auto app = std::make_unique<AppOnWorld>(std::move(chosen));
        *slot = &app->App;
        return app;
    };
}

} // namespace test
