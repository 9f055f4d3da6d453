#include "AppPaths.h"

#include "DataLocation.h"
#include "engine/core/Log.h"
#include "engine/prefs/DiskPrivateStore.h"

#include <SDL.h>

#include <system_error>

namespace {

std::filesystem::path ExecutableDir()
{
    char* base = SDL_GetBasePath();
    if (!base) return std::filesystem::current_path();
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

} // namespace

bool ResolveAppPaths(const DesktopOptions& options, AppPaths& paths, std::string& error)
{
    std::error_code ec;
    paths.DataDir = DataLocation::Find(options.DataDir, ExecutableDir(), std::filesystem::current_path(ec));
    if (!DataLocation::HoldsData(paths.DataDir)) {
        error = "no game data found" + (paths.DataDir.empty() ? std::string() : " in " + paths.DataDir.string())
                + "; build the runtime_assets target or pass --data DIR";
        return false;
    }
    if (!options.PrefsDir.empty()) {
        paths.PrivateDir = options.PrefsDir;
        return true;
    }
    char* folder = SDL_GetPrefPath("Orvendale", "Lurvanetto");
    if (!folder) {
        // Not fatal: the game plays, it only forgets stars and settings when it ends.
        engine::Log::Warning(std::string("WindowedApp: no folder for saved settings (") + SDL_GetError()
                             + "); nothing is kept after the game ends");
        paths.PrivateDir.clear();
        return true;
    }
    paths.PrivateDir = folder;
    SDL_free(folder);
    return true;
}

AppOptions DesktopAppOptions(const engine::Platform& platform, const AppPaths& paths, const DesktopOptions& options)
{
    AppOptions app;
    app.Platform = platform;
    app.DataRoot = paths.DataDir;
    if (!paths.PrivateDir.empty()) app.PrivateStore = std::make_shared<engine::DiskPrivateStore>(paths.PrivateDir);
    // The window then passes fingers only, so the game's drag input must read fingers too.
    if (options.Touch) app.UseTouches = true;
    return app;
}
