#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The options of the scripted run modes of the desktop app: a play script driving the game in
// its window or headless (no window, no sound device, a simulated clock), with fixed frame times
// and seeded random generators, so that the same script gives the same run.
struct ScriptOptions {
    bool Headless = false;
    // The play script; "-" reads standard input.
    std::string ScriptFile;
    // Seconds of game time each frame lasts.
    double FrameTime = 1.0 / 60.0;
    // A windowed run waits for each frame's time to pass on the real clock (no faster than the
    // window would run on its own), for measurements at the rate a player sees.
    bool RealTime = false;
    // Fixes every random generator of the game.
    std::optional<std::uint32_t> Seed;

    // Whether the command line asks for a scripted run at all.
    bool Active() const { return Headless || !ScriptFile.empty(); }
};

// Takes the scripted-run options out of `args` (the desktop options the window run did not know)
// and leaves the rest in order. False with `error` for a malformed value.
bool ParseScriptOptions(std::vector<std::string>& args, ScriptOptions& options, std::string& error);

// The --help text of these options.
std::string ScriptUsage();
