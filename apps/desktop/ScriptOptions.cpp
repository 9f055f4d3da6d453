/*
 * Sorts the command line in one pass: options of the scripted run are checked and stored, and
 * every other argument is collected in order and handed back through args. The first malformed
 * value ends the pass with a message. Options are stored as they are met, so a failure leaves the
 * earlier ones set, and a repeated option keeps its last value.
 */
#include "ScriptOptions.h"

#include "OptionReader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace {

// The whole text must be one finite number: "0.5s" fails because strtod stops at the "s", and
// "inf", "nan" or an overflowing "1e999" fail the isfinite test.
bool ParseSeconds(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

} // namespace

bool ParseScriptOptions(std::vector<std::string>& args, ScriptOptions& options, std::string& error)
{
    std::vector<std::string> rest;
    OptionReader reader(args);
    while (reader.Next()) {
        const std::string& name = reader.Name();
        const bool inlineValue = reader.HasInlineValue();
        auto value = [&](std::string& out) { return reader.Value(out, error); };
        std::string v;
        // A flag written with an inline value matches neither flag branch and goes to the rest as
        // an unknown argument.
        if (name == "--headless" && !inlineValue) {
            options.Headless = true;
        } else if (name == "--real-time" && !inlineValue) {
            options.RealTime = true;
        } else if (name == "--script") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--script wants a file, or - for standard input";
                return false;
            }
            options.ScriptFile = v;
        } else if (name == "--frame-time") {
            if (!value(v)) return false;
            double seconds = 0.0;
            if (!ParseSeconds(v, seconds) || seconds < 0.0001 || seconds > 1.0) {
                error = "--frame-time wants seconds from 0.0001 to 1, such as 0.016667, not \"" + v + "\"";
                return false;
            }
            options.FrameTime = seconds;
        } else if (name == "--seed") {
            if (!value(v)) return false;
            std::uint32_t seed = 0;
            const char* end = v.data() + v.size();
            // from_chars takes no sign or leading space and reports overflow, so "-1" and
            // "4294967296" are refused; "12x" parses as 12 but leaves ptr short of the end.
            auto [ptr, ec] = std::from_chars(v.data(), end, seed);
            if (v.empty() || ec != std::errc() || ptr != end) {
                error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            options.Seed = seed;
        } else {
            rest.push_back(reader.Argument());
        }
    }
    args = std::move(rest);
    // Checked after the loop, so --headless may come before --script.
    if (options.Headless && options.ScriptFile.empty()) {
        error = "--headless runs a script: give --script FILE (or --script - for standard input)";
        return false;
    }
    return true;
}

// The 1/60 repeats the default of ScriptOptions::FrameTime and must change with it.
std::string ScriptUsage()
{
    std::ostringstream out;
    out << "\nScripted runs (see docs/scripting.md):\n"
        << "  --script FILE         play the commands of FILE (- reads standard input), then end\n"
        << "  --headless            run the script with no window and no sound device\n"
        << "  --frame-time S        every frame lasts S seconds of game time (default 1/60)\n"
        << "  --real-time           in the window, frames no faster than the real clock\n"
        << "  --seed N              fix every random generator, so runs repeat exactly\n"
        << "Exit status of a scripted run: 0 done, 1 a command or expectation failed,\n"
        << "2 the script or an option is malformed.\n";
    return out.str();
}
