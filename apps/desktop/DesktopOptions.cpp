#include "DesktopOptions.h"

#include "OptionReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    const std::string copy = text;
    value = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value);
}

} // namespace

bool ParseScreenSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

bool ParseSafeArea(const std::string& text, engine::Rect& area)
{
    float v[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 3;
        if (last != (comma == std::string::npos)) return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseFloat(part, v[i]) || v[i] < 0.0f || v[i] > 16384.0f) return false;
        start = comma + 1;
    }
    if (v[2] <= 0.0f || v[3] <= 0.0f) return false;
    area = {v[0], v[1], v[2], v[3]};
    return true;
}

bool CheckSafeArea(const engine::Rect& area, int screenWidth, int screenHeight, std::string& error)
{
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    if (area.XMax() > float(screenWidth) || area.YMax() > float(screenHeight)) {
        error = "--safe-area reaches outside the " + screen + " screen";
        return false;
    }
    // A safe area trims notches and rounded corners; one that leaves less than half the screen
    // either way would squeeze the whole interface into a sliver.
    if (area.width < float(screenWidth) / 2.0f || area.height < float(screenHeight) / 2.0f) {
        error = "--safe-area leaves less than half the " + screen + " screen in width or height";
        return false;
    }
    return true;
}

bool IsLocaleTag(const std::string& text)
{
    if (text.empty() || text.size() > 35 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '@') return false;
    }
    return true;
}

bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error)
{
    OptionReader reader(args);
    while (reader.Next()) {
        const std::string& name = reader.Name();
        const bool inlineValue = reader.HasInlineValue();
        auto value = [&](std::string& out) { return reader.Value(out, error); };
        std::string v;
        if (name == "--help" || name == "-h") {
            options.Help = true;
        } else if (name == "--quiet" && !inlineValue) {
            options.ShownLogLevel = engine::LogLevel::Error;
        } else if (name == "--verbose" && !inlineValue) {
            options.ShownLogLevel = engine::LogLevel::Info;
        } else if (name == "--version" && !inlineValue) {
            options.Version = true;
        } else if (name == "--screen") {
            if (!value(v)) return false;
            if (!ParseScreenSize(v, options.ScreenWidth, options.ScreenHeight)) {
                error = "--screen wants WIDTHxHEIGHT in pixels, such as 2400x1080, not \"" + v + "\"";
                return false;
            }
        } else if (name == "--dpi") {
            if (!value(v)) return false;
            float dpi = 0.0f;
            if (!ParseFloat(v, dpi) || dpi <= 0.0f || dpi > 10000.0f) {
                error = "--dpi wants a positive number of dots per inch, not \"" + v + "\"";
                return false;
            }
            options.Dpi = dpi;
        } else if (name == "--safe-area") {
            if (!value(v)) return false;
            engine::Rect area;
            if (!ParseSafeArea(v, area)) {
                error = "--safe-area wants x,y,width,height in pixels from the bottom-left corner, not \"" + v + "\"";
                return false;
            }
            options.SafeArea = area;
        } else if (name == "--language") {
            if (!value(v)) return false;
            if (!IsLocaleTag(v)) {
                error = "--language wants a locale tag such as de_DE, pt-BR or el, not \"" + v + "\"";
                return false;
            }
            options.Language = v;
        } else if (name == "--model") {
            if (!value(v)) return false;
            if (v.size() > 100) {
                error = "--model wants a name of at most 100 characters";
                return false;
            }
            options.Model = v;
        } else if (name == "--prefs-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--prefs-dir wants a folder";
                return false;
            }
            options.PrefsDir = v;
        } else if (name == "--data") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data wants a folder";
                return false;
            }
            options.DataDir = v;
        } else if (name == "--touch" && !inlineValue) {
            options.Touch = true;
        } else if (name == "--fullscreen" && !inlineValue) {
            options.Fullscreen = true;
        } else if (name == "--no-vsync" && !inlineValue) {
            options.NoVSync = true;
        } else {
            options.Unparsed.push_back(reader.Argument());
        }
    }
    if (options.SafeArea) {
        if (options.ScreenWidth <= 0) {
            error = "--safe-area is measured on the emulated screen: give --screen WIDTHxHEIGHT too";
            return false;
        }
        if (!CheckSafeArea(*options.SafeArea, options.ScreenWidth, options.ScreenHeight, error)) return false;
    }
    return true;
}

engine::LogLevel ChooseLogLevel(const std::optional<engine::LogLevel>& option, const char* variable,
                                std::string& warning)
{
    warning.clear();
    if (option) return *option;
    if (variable && *variable) {
        if (auto level = engine::Log::ParseLevel(variable)) return *level;
        warning = std::string(LOG_LEVEL_VARIABLE) + " wants error, warning or info, not \"" + variable
                  + "\"; showing warnings";
    }
    return engine::LogLevel::Warning;
}

std::string DesktopUsage(const std::string& program)
{
    std::ostringstream out;
    out << "Usage: " << program << " [options]\n"
        << "A jigsaw puzzle game for young children.\n\n"
        << "  --screen WxH          emulate a screen of W by H pixels (the window is scaled to fit)\n"
        << "  --dpi N               report N dots per inch (default: the display's, or none)\n"
        << "  --safe-area x,y,w,h   report this safe area, in pixels from the bottom-left corner\n"
        << "                        of the --screen (inside it, at least half of it each way)\n"
        << "  --language TAG        report this system language, such as de_DE or el\n"
        << "  --model NAME          report this device model\n"
        << "  --touch               mouse drags act as a finger on a touch screen\n"
        << "  --fullscreen          start in fullscreen (F11 switches at any time)\n"
        << "  --no-vsync            do not wait for the display between frames\n"
        << "  --prefs-dir DIR       keep the saved settings and stars in DIR\n"
        << "  --data DIR            read the game's data folder from DIR\n"
        << "  --quiet               show errors only (" << LOG_LEVEL_VARIABLE << "=error)\n"
        << "  --verbose             show information lines too (" << LOG_LEVEL_VARIABLE << "=info)\n"
        << "  --version             show the version and the commit it was built from\n"
        << "  --help                show this text\n";
    return out.str();
}
