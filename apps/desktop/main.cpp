// The desktop app: the game in an SDL window with the GL renderer, sound through SDL, and
// command-line options to emulate a phone or tablet.
#include "AppSetup.h"
#include "DesktopOptions.h"
#include "FrameLoop.h"
#include "RedrawFilter.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl2/SdlAudioDevice.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path ExecutableDir()
{
    char* base = SDL_GetBasePath();
    if (!base) return std::filesystem::current_path();
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

// --prefs-dir, else the platform's folder for the user's application data.
std::filesystem::path PrefsFile(const DesktopOptions& options)
{
    if (!options.PrefsDir.empty()) return AppSetup::PrefsFileIn(options.PrefsDir);
    char* folder = SDL_GetPrefPath("Orvendale", "Lurvanetto");
    if (!folder) {
        engine::Log::Warning(std::string("Desktop: no folder for saved settings (") + SDL_GetError()
                             + "); nothing is kept after the game ends");
        return {};
    }
    std::filesystem::path file = AppSetup::PrefsFileIn(folder);
    SDL_free(folder);
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "lurvanetto";
    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(DesktopUsage(program).c_str(), stdout);
        return 0;
    }
    if (!options.Unparsed.empty()) {
        std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program.c_str(), options.Unparsed[0].c_str());
        return 2;
    }

    AppPaths paths;
    paths.DataDir = AppSetup::FindDataDir(options.DataDir, ExecutableDir());
    if (paths.DataDir.empty() || !std::filesystem::is_directory(paths.DataDir / "Resources")) {
        std::fprintf(stderr, "%s: no game data found%s%s; build the runtime_assets target or pass --data DIR\n",
            program.c_str(), paths.DataDir.empty() ? "" : " in ", paths.DataDir.string().c_str());
        return 1;
    }
    paths.PrefsFile = PrefsFile(options);

    sdl::WindowOptions windowOptions;
    windowOptions.ScreenWidth = options.ScreenWidth;
    windowOptions.ScreenHeight = options.ScreenHeight;
    windowOptions.Fullscreen = options.Fullscreen;
    windowOptions.MouseAsTouch = options.Touch;
    windowOptions.VSync = !options.NoVSync;
    sdl::SdlWindow window(windowOptions);
    if (!window.Ok()) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", program.c_str(), window.Error().c_str());
        return 1;
    }
    gl::GlRenderer renderer;
    if (!renderer.Ok()) {
        std::fprintf(stderr, "%s: the GL context cannot draw the game\n", program.c_str());
        return 1;
    }
    engine::Log::Info("Desktop: " + renderer.Version() + (window.VSyncOn() ? ", vsync" : ", no vsync"));
    RedrawFilter filter(renderer, &window);

    sdl::DeviceOverrides overrides;
    overrides.Dpi = options.Dpi;
    overrides.SafeArea = options.SafeArea;
    overrides.Language = options.Language;
    overrides.Model = options.Model;
    sdl::SdlDevice device(&window, overrides);
    sdl::SdlAudioDevice audio;

    engine::Platform platform;
    platform.device = &device;
    platform.window = &window;
    platform.renderer = &filter;
    platform.audio = &audio;
    {
        AppSetup app(platform, paths);
        app.LoadFirstScene();
        FrameLoop loop(app.Engine(), window, filter);
        loop.Run();
    }
    SDL_Quit();
    return 0;
}
