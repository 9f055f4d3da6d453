// The desktop app: the game in an SDL window with the GL renderer, sound through SDL, and
// command-line options to emulate a phone or tablet.
#include "DesktopOptions.h"
#include "FreedMemory.h"
#include "ProgramVersion.h"
#include "ScriptMode.h"
#include "TerminationSignal.h"
#include "WindowedApp.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Exit status: 2 for a command line that cannot be used, 1 when the data paths or the window fail,
// 0 otherwise; script mode returns its own.
int main(int argc, char** argv)
{
    ReturnFreedPicturesToTheSystem();
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "lurvanetto";
    DesktopOptions options;
    std::string error;
    // With an argc of 0 both ends of the range are argv, which gives an empty list instead of
    // stepping past the end.
    if (!ParseDesktopOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    std::string warning;
    // The level is set before the warning about it is logged, so that the warning is filtered by
    // the level just chosen.
    engine::Log::SetShownLevel(ChooseLogLevel(options.ShownLogLevel, std::getenv(LOG_LEVEL_VARIABLE), warning));
    if (!warning.empty()) engine::Log::Warning(warning);
    if (options.Help) {
        std::fputs((DesktopUsage(program) + ScriptUsage()).c_str(), stdout);
        return 0;
    }
    if (options.Version) {
        std::fputs(ProgramVersionText().c_str(), stdout);
        return 0;
    }
    ScriptOptions script;
    // Script options are taken first from what the desktop parser left over; whatever still
    // remains is reported as unknown below.
    if (!ParseScriptOptions(options.Unparsed, script, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    // Other run modes claim their own options from options.Unparsed before this point.
    if (!options.Unparsed.empty()) {
        std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program.c_str(), options.Unparsed[0].c_str());
        return 2;
    }
    TerminationSignal::Install();
    if (script.Active()) return RunScriptMode(program, options, script);
    AppPaths paths;
    if (!ResolveAppPaths(options, paths, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    // The inner block destroys the app before SDL_Quit(), because its window, GL context and sound
    // device need SDL still running.
    int status = 0;
    {
        WindowedApp app;
        if (app.Open(options, paths, error)) {
            app.Run();
        } else {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}
