#pragma once

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

// The desktop app's command line: device emulation, where data and preferences live, and
// window modes. Options the parser does not know are kept, in order, for the other run modes
// of the same executable to claim.
struct DesktopOptions {
    // The emulated screen in pixels; 0 uses the window's own size.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    std::optional<float> Dpi;
    // Pixels from the bottom-left corner.
    std::optional<engine::Rect> SafeArea;
    std::optional<std::string> Language;
    std::optional<std::string> Model;
    bool Touch = false;
    bool Fullscreen = false;
    bool NoVSync = false;
    std::string PrefsDir;
    std::string DataDir;
    // --quiet (errors) or --verbose (information too); the later one counts.
    std::optional<engine::LogLevel> ShownLogLevel;
    bool Help = false;
    bool Version = false;
    std::vector<std::string> Unparsed;
};

// Fills `options` from the arguments (argv[0] excluded). False with `error` for a malformed
// value; an unknown option is not an error here but is left in Unparsed.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error);

// The environment variable that sets the log's shown level: error, warning or info.
inline constexpr const char* LOG_LEVEL_VARIABLE = "LURVANETTO_LOG";

// The level of the lines the log shows: the option's, else the environment variable's, else
// warnings. A variable with another value is ignored, and `warning` says so.
engine::LogLevel ChooseLogLevel(const std::optional<engine::LogLevel>& option, const char* variable,
                                std::string& warning);

// The --help text.
std::string DesktopUsage(const std::string& program);

// "1280x800" into its two sides; both from 1 to 16384.
bool ParseScreenSize(const std::string& text, int& width, int& height);
// "x,y,w,h" with non-negative numbers and a positive width and height.
bool ParseSafeArea(const std::string& text, engine::Rect& area);
// Whether a safe area lies inside the screen and leaves at least half of it each way; false
// with `error` saying which is not so.
bool CheckSafeArea(const engine::Rect& area, int screenWidth, int screenHeight, std::string& error);
// A locale tag as platforms write them: letters, digits, '-', '_', '.', '@', at most 35
// characters, starting with a letter.
bool IsLocaleTag(const std::string& text);
