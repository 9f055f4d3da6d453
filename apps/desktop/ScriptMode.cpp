/*
 * Plays one script from start to end and turns the outcome into the process exit status. The text
 * is read whole and parsed, and the app's paths are resolved, before a host is built, so a
 * malformed script opens no window. The runner then drives the headless or the windowed host, and
 * its result is the status returned.
 */
#include "ScriptMode.h"

#include "ScriptHosts.h"
#include "WindowedApp.h"
#include "game/debug/Script.h"
#include "game/debug/ScriptRunner.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole script; a folder, a missing or unreadable file is an error naming it.
bool ReadScript(const std::string& file, std::string& text, std::string& error)
{
    const bool standardInput = file == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // The reason is already a string when this runs, so the close cannot change the errno it came
    // from. Standard input is not opened here and is left open.
    auto fail = [&](const std::string& why) {
        error = "cannot read the script " + (standardInput ? std::string("from standard input") : file) + ": " + why;
        if (!standardInput && fd >= 0) ::close(fd);
        return false;
    };
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    // Opening a folder read-only succeeds, so it has to be caught here to get a plain message.
    if (S_ISDIR(st.st_mode)) return fail("it is a folder");
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal caught while read waits, as on a terminal, ends the call with nothing read;
            // the loop tries again.
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!standardInput) ::close(fd);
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
    // The "." only keeps PrefsDir from being empty while the paths are resolved: PrivateDir is
    // cleared right after, and the hosts get the unchanged options.
    if (!keepPrefs) appOptions.PrefsDir.assign(1, '.');
    if (!ResolveAppPaths(appOptions, paths, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return ScriptRunner::FAILED;
    }
    if (!keepPrefs) paths.PrivateDir.clear();

    int status = ScriptRunner::SUCCESS;
    if (script.Headless) {
        HeadlessScriptHost host(options, script, paths);
        ScriptRunner runner(host, name, std::cout, std::cerr);
        status = runner.Run(parsed);
    } else {
        {
            // The inner block destroys the host, with its window, renderer and audio device,
            // before SDL_Quit shuts down the library they use.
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
