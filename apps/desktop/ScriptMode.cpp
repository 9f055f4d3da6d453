#include "ScriptMode.h"

#include "ScriptHosts.h"
#include "WindowedApp.h"
#include "game/app/RandomSeeds.h"
#include "game/debug/Script.h"
#include "game/debug/ScriptRunner.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

bool ReadScript(const std::string& file, std::string& text, std::string& error)
{
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int RunScriptMode(const std::string& program, const DesktopOptions& options, const ScriptOptions& script)
{
    std::string text;
    std::string error;
    if (!ReadScript(script.ScriptFile, text, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return ScriptRunner::MALFORMED;
    }
    const std::string name = script.ScriptFile == "-" ? "<stdin>" : script.ScriptFile;
    ParsedScript parsed;
    ScriptError parseError;
    if (!Script::Parse(text, parsed, parseError)) {
        std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), parseError.Line, parseError.Message.c_str());
        return ScriptRunner::MALFORMED;
    }

    AppPaths paths;
    DesktopOptions appOptions = options;
    // Without a folder of its own the run keeps its preferences in memory (and never asks the
    // platform for the player's folder, which would create it).
    const bool keepPrefs = !options.PrefsDir.empty();
    if (!keepPrefs) appOptions.PrefsDir.assign(1, '.');
    if (!ResolveAppPaths(appOptions, paths, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return ScriptRunner::FAILED;
    }
    if (!keepPrefs) paths.PrefsFile.clear();
    if (script.Seed) SeedRandomGenerators(*script.Seed);

    int status = ScriptRunner::SUCCESS;
    if (script.Headless) {
        HeadlessScriptHost host(options, script, paths);
        ScriptRunner runner(host, name, std::cout, std::cerr);
        status = runner.Run(parsed);
    } else {
        {
            WindowedScriptHost host(script);
            if (!host.Open(options, paths, error)) {
                std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
                status = ScriptRunner::FAILED;
            } else {
                ScriptRunner runner(host, name, std::cout, std::cerr);
                status = runner.Run(parsed);
            }
        }
        SDL_Quit();
    }
    std::cout.flush();
    return status;
}
