#pragma once

#include "engine/input/Input.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A play script: one command a line, read before anything runs so that a mistake anywhere stops
// the run before the game has started. Coordinates are screen pixels with the origin at the
// bottom left; fingers are small numbers; seconds are seconds of the run's frame clock. Words
// that hold spaces are written in double quotes (with \" and \\ inside). A line whose first
// character other than blanks is '#' is a comment. `repeat N` ... `end` blocks stay as written
// (a Repeat and an End entry around their body) and a ScriptCursor walks them as they run, so a
// script's memory does not grow with its repeat counts.
enum class ScriptCommandType {
    Wait,       // wait SECONDS
    Frames,     // frames N
    TouchDown,  // touch down FINGER X Y
    TouchMove,  // touch move FINGER X Y
    TouchUp,    // touch up FINGER
    MouseMove,  // mouse move X Y
    MouseDown,  // mouse down left|right
    MouseUp,    // mouse up left|right
    KeyDown,    // key down back
    KeyUp,      // key up back
    KeyBack,    // key back
    Tap,        // tap X Y
    Click,      // click PATH
    Drag,       // drag PATH X Y SECONDS
    Place,      // place PIECE SECONDS [keep|flick]
    Move,       // move PIECE X Y SECONDS
    Screen,     // screen WxH [X,Y,W,H]
    Fullscreen, // fullscreen on|off
    Grab,       // grab FINGER PIECE
    Dump,       // dump [FILE]
    Screenshot, // screenshot FILE
    Expect,     // expect JSON-POINTER VALUE
    Until,      // until SECONDS JSON-POINTER VALUE
    Mark,       // mark LABEL (prints measurements for benchmarks)
    Repeat,     // repeat N (opens a block)
    End,        // end (closes the innermost block)
    App,        // app background|foreground|terminating|render-reset
    Photo,      // photo add FILE [CROP-X CROP-Y] | photo remove ID
    Drop,       // drop FILE
};

struct ScriptCommand {
    ScriptCommandType Type = ScriptCommandType::Frames;
    // 1-based line in the script text.
    int Line = 0;
    // The line as written, for messages.
    std::string Source;
    int Finger = 0;
    engine::Vector2 Position{};
    double Seconds = 0.0;
    // Frames of a frames command; the times of a repeat.
    long long Count = 0;
    // A repeat's matching end and an end's repeat, as indexes into the command list.
    std::size_t Match = 0;
    // How many commands a repeat block runs in all, nested repeats unrolled.
    std::size_t RunLength = 0;
    engine::MouseButton Button = engine::MouseButton::Left;
    // The scene path, piece, file or JSON pointer the command names.
    std::string Target;
    // The value an expect or until compares with.
    nlohmann::ordered_json Value;
    // How a place ends: the finger lifted after the last move (none), kept down on the target
    // ("keep"), or lifted in the same frame as the last move ("flick").
    std::string Ending;
    // The lifecycle event an app command pushes.
    engine::AppEvent Event = engine::AppEvent::WillEnterBackground;
    // A photo command's crop centre (fractions; 0.5, 0.5 keeps the middle).
    engine::Vector2 Crop{0.5f, 0.5f};
    // The safe area a screen command gives (pixels from the bottom left); none: the whole screen.
    std::optional<engine::Rect> SafeArea;
};

struct ParsedScript {
    // The commands as written, repeat blocks included; run them through a ScriptCursor.
    std::vector<ScriptCommand> Commands;
    // How many commands the script runs in all, repeats unrolled.
    std::size_t RunLength = 0;
    // Whether any command puts a finger on the screen (touch, tap, click, drag, place, move, grab).
    bool UsesFingers = false;
    // Whether any command presses a mouse button.
    bool UsesMouseButtons = false;
};

struct ScriptError {
    int Line = 0;
    std::string Message;
};

// Yields a parsed script's commands in the order they run, repeats unrolled one step at a time.
// Blocks that run nothing are stepped over whole, so each step does work bounded by the nesting.
class ScriptCursor {
public:
    explicit ScriptCursor(const ParsedScript& script) : _commands(script.Commands) {}
    // The next command to run, or null after the last.
    const ScriptCommand* Next();

private:
    struct Loop {
        std::size_t Repeat = 0;
        long long Left = 0;
    };
    const std::vector<ScriptCommand>& _commands;
    std::size_t _at = 0;
    std::vector<Loop> _loops;
};

class Script {
public:
    // The most commands a script may run, repeats unrolled, so a mistyped repeat count cannot
    // keep a run going for days.
    static constexpr std::size_t MAX_COMMANDS = 10'000'000;
    static constexpr int MAX_FINGER = 99;

    // False with the first mistake's line and a message.
    static bool Parse(std::string_view text, ParsedScript& script, ScriptError& error);

    // Splits a line into words: blanks separate, double quotes group; false for an unclosed quote.
    static bool SplitWords(std::string_view line, std::vector<std::string>& words);

    // A value as written after a JSON pointer: JSON where it parses as JSON, else the text itself
    // as a string, so `expect /scene MainMenu` needs no quotes.
    static nlohmann::ordered_json ParseValue(std::string_view text);

    // The keys of a JSON pointer that starts with "/", unescaped ("~1" is "/", "~0" is "~").
    static std::vector<std::string> PointerTokens(const std::string& pointer);

    // The value a JSON pointer names, or null when there is none. An array index may also count
    // from the end: "-1" is the last element.
    static const nlohmann::ordered_json* Resolve(const nlohmann::ordered_json& document, const std::string& pointer);

    // Whether two snapshot values are the same, numbers within the snapshot's rounding.
    static bool ValuesMatch(const nlohmann::ordered_json& expected, const nlohmann::ordered_json& actual);
};
