/*
 * Turns script text into a flat list of commands, stopping at the first mistake, and walks that
 * list later in running order. Parsing goes line by line: repeat and end are handled in the main
 * loop with a stack of open blocks, and other lines go to a reader that fills one command and
 * reports through the caller's error object. Closing a block links its two entries by index and
 * stores its unrolled length, and the cursor depends on both when it jumps. The JSON helpers at
 * the end look up a value by pointer and compare it with an expected one, independently of the
 * parser's state.
 */
#include "game/debug/Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// A word and where the text after it starts in its line.
struct Word {
    std::string Text;
    std::size_t End = 0;
};

// Counting the carriage return as blank lets lines with Windows endings trim to the same text as
// others. The newline is not here because Parse has already cut on it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits off up to `limit` words (all when 0); `words` receives them with their end offsets.
bool Split(std::string_view line, std::vector<Word>& words, std::size_t limit = 0)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        // Stops before the next word is read, so its text stays unsplit and the last word's End
        // marks where it can be picked up raw.
        if (limit != 0 && words.size() >= limit) break;
        Word word;
        // A quote groups only at the start of a word: a"b c" gives the two words a"b and c". An
        // empty pair of quotes still produces a word, so a word count alone does not prove that an
        // argument has text.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Only an escaped quote or backslash loses its leading backslash; before another
                // character the backslash is kept as text. A quote escaped this way does not close
                // the word.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.Text += line[i++];
                    continue;
                }
                word.Text += c;
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && !IsBlank(line[i])) word.Text += line[i++];
        }
        word.End = i;
        words.push_back(std::move(word));
    }
    return true;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Accepts only text that is a whole number from first to last character: "-1" passes, while "12x",
// "+3", an empty text and a number too large for the type fail.
bool ParseInteger(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Needs the whole text to be consumed, so "1.5s" fails. The finite check is needed because strtod
// also reads words such as "inf" and turns an overflow into infinity. Its decimal sign follows the
// C locale. The output may be written even when the result is false.
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 40) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Reads one script line into commands; blocks are handled by the caller.
class LineReader {
public:
    // Keeps a view of the line and a reference to the error, so both must outlive the reader.
    LineReader(int line, std::string_view text, ScriptError& error) : _line(line), _text(text), _error(error) {}

    // Always returns false, so a check can record its message and leave in a single return, or sit
    // at the end of an || chain.
    bool Fail(const std::string& message)
    {
        _error.Line = _line;
        _error.Message = message;
        return false;
    }

    bool Words(std::vector<Word>& words, std::size_t limit = 0)
    {
        if (!Split(_text, words, limit)) return Fail("a quote is not closed");
        return true;
    }

    // The count includes the command word itself: "wait 2" has two words.
    bool Count(const std::vector<Word>& words, std::size_t count, const char* usage)
    {
        if (words.size() != count) return Fail(std::string("wants ") + usage);
        return true;
    }

    bool Finger(const std::string& text, int& finger)
    {
        long long value = 0;
        // The range is checked on the wide integer, before the cast to int could change the value.
        if (!ParseInteger(text, value) || value < 0 || value > Script::MAX_FINGER) {
            return Fail("a finger is a number from 0 to " + std::to_string(Script::MAX_FINGER) + ", not \"" + text + "\"");
        }
        finger = static_cast<int>(value);
        return true;
    }

    bool Coordinate(const std::string& text, float& value)
    {
        double v = 0.0;
        // The limit is tested as a double before narrowing; exactly 1000000 in either direction
        // still passes.
        if (!ParseNumber(text, v) || std::fabs(v) > 1e6) return Fail("a coordinate is a number of pixels, not \"" + text + "\"");
        value = static_cast<float>(v);
        return true;
    }

    bool Seconds(const std::string& text, double& seconds)
    {
        // Both ends are allowed, so 0 and 86400 pass. The number goes straight into the caller's
        // variable, which may hold a rejected value after a failure.
        if (!ParseNumber(text, seconds) || seconds < 0.0 || seconds > 86400.0) {
            return Fail("seconds are a number from 0 to 86400, not \"" + text + "\"");
        }
        return true;
    }

    bool Button(const std::string& text, engine::MouseButton& button)
    {
        if (text == "left") button = engine::MouseButton::Left;
        else if (text == "right") button = engine::MouseButton::Right;
        else return Fail("a mouse button is left or right, not \"" + text + "\"");
        return true;
    }

    bool Pointer(const std::string& text)
    {
        try {
            // Built only for its syntax check, which throws on a bad pointer; the text is what
            // gets stored, and Resolve walks that itself. An empty pointer is valid and names the
            // whole document.
            Json::json_pointer pointer(text);
            (void)pointer;
        } catch (const std::exception&) {
            return Fail("\"" + text + "\" is no JSON pointer (it starts with / and writes ~0 for ~ and ~1 for /)");
        }
        return true;
    }

    // The text after the word that ends at `end`, as a value.
    bool ValueAfter(std::size_t end, Json& value)
    {
        // Takes the rest of the line raw, so quotes and inner blanks survive. In "expect /scene
        // Main Menu" the pointer ends at offset 13, and the value becomes the single string "Main
        // Menu".
        const std::string_view rest = Trim(_text.substr(end));
        if (rest.empty()) return Fail("wants a value after the JSON pointer");
        value = Script::ParseValue(rest);
        return true;
    }

    bool Read(ScriptCommand& command, ParsedScript& script);

private:
    int _line;
    std::string_view _text;
    ScriptError& _error;
};

// Picks the branch by the first word and fills the command, whose line and source text Parse has
// already set. A false result means the error is filled in and the command may be half written.
bool LineReader::Read(ScriptCommand& c, ParsedScript& script)
{
    std::vector<Word> w;
    if (!Words(w, 2)) return false;
    // Copied out because the later Words calls clear and refill the list. The first word exists
    // because Parse passes no blank lines.
    const std::string verb = w[0].Text;
    const std::string sub = w.size() > 1 ? w[1].Text : std::string();

    if (verb == "expect" || verb == "until") {
        const bool until = verb == "until";
        // Splits again only as far as the pointer: two words for expect, three for until, which
        // has its seconds in between. What follows is the value and must not be cut into words.
        if (!Words(w, until ? 3 : 2)) return false;
        if (w.size() < (until ? 3u : 2u)) {
            return Fail(until ? "wants until SECONDS JSON-POINTER VALUE" : "wants expect JSON-POINTER VALUE");
        }
        c.Type = until ? ScriptCommandType::Until : ScriptCommandType::Expect;
        if (until && !Seconds(w[1].Text, c.Seconds)) return false;
        const Word& pointer = w[until ? 2 : 1];
        if (!Pointer(pointer.Text)) return false;
        c.Target = pointer.Text;
        return ValueAfter(pointer.End, c.Value);
    }

    // The other commands are split without a limit, so surplus words show up in the counts and are
    // rejected.
    if (!Words(w)) return false;
    if (verb == "wait") {
        c.Type = ScriptCommandType::Wait;
        return Count(w, 2, "wait SECONDS") && Seconds(w[1].Text, c.Seconds);
    }
    if (verb == "frames") {
        c.Type = ScriptCommandType::Frames;
        if (!Count(w, 2, "frames N")) return false;
        if (!ParseInteger(w[1].Text, c.Count) || c.Count < 0 || c.Count > 100'000'000) {
            return Fail("frames wants a whole number from 0, not \"" + w[1].Text + "\"");
        }
        return true;
    }
    if (verb == "touch") {
        script.UsesFingers = true;
        if (sub == "down" || sub == "move") {
            c.Type = sub == "down" ? ScriptCommandType::TouchDown : ScriptCommandType::TouchMove;
            return Count(w, 5, "touch down|move FINGER X Y") && Finger(w[2].Text, c.Finger)
                   && Coordinate(w[3].Text, c.Position.x) && Coordinate(w[4].Text, c.Position.y);
        }
        if (sub == "up") {
            c.Type = ScriptCommandType::TouchUp;
            return Count(w, 3, "touch up FINGER") && Finger(w[2].Text, c.Finger);
        }
        return Fail("wants touch down, touch move or touch up");
    }
    if (verb == "mouse") {
        if (sub == "move") {
            c.Type = ScriptCommandType::MouseMove;
            return Count(w, 4, "mouse move X Y") && Coordinate(w[2].Text, c.Position.x)
                   && Coordinate(w[3].Text, c.Position.y);
        }
        if (sub == "down" || sub == "up") {
            script.UsesMouseButtons = true;
            c.Type = sub == "down" ? ScriptCommandType::MouseDown : ScriptCommandType::MouseUp;
            return Count(w, 3, "mouse down|up left|right") && Button(w[2].Text, c.Button);
        }
        return Fail("wants mouse move, mouse down or mouse up");
    }
    if (verb == "key") {
        if (sub == "back" && w.size() == 2) {
            c.Type = ScriptCommandType::KeyBack;
            return true;
        }
        if ((sub == "down" || sub == "up") && w.size() == 3 && w[2].Text == "back") {
            c.Type = sub == "down" ? ScriptCommandType::KeyDown : ScriptCommandType::KeyUp;
            return true;
        }
        return Fail("wants key back, key down back or key up back");
    }
    if (verb == "app") {
        static const std::pair<const char*, engine::AppEvent> EVENTS[] = {
            {"background", engine::AppEvent::WillEnterBackground},
            {"foreground", engine::AppEvent::DidEnterForeground},
            {"terminating", engine::AppEvent::Terminating},
            {"render-reset", engine::AppEvent::RenderDeviceReset},
        };
        c.Type = ScriptCommandType::App;
        for (const auto& [name, event] : EVENTS) {
            // The size test is part of the match, so "app background now" matches no entry and
            // ends in the usage message.
            if (w.size() == 2 && sub == name) {
                c.Event = event;
                return true;
            }
        }
        return Fail("wants app background, app foreground, app terminating or app render-reset");
    }
    if (verb == "tap") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Tap;
        return Count(w, 3, "tap X Y") && Coordinate(w[1].Text, c.Position.x) && Coordinate(w[2].Text, c.Position.y);
    }
    if (verb == "click") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Click;
        if (!Count(w, 2, "click PATH")) return false;
        c.Target = w[1].Text;
        // A quoted empty path passes the word count and is caught here.
        return !c.Target.empty() || Fail("click wants a scene path");
    }
    if (verb == "drag") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Drag;
        if (!Count(w, 5, "drag PATH X Y SECONDS")) return false;
        c.Target = w[1].Text;
        return Coordinate(w[2].Text, c.Position.x) && Coordinate(w[3].Text, c.Position.y) && Seconds(w[4].Text, c.Seconds);
    }
    if (verb == "place") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Place;
        // With three words the ending stays empty, which stands for lifting the finger after the
        // last move. Other counts than three or four get the usage message from Count.
        if (w.size() == 4) {
            c.Ending = w[3].Text;
            if (c.Ending != "keep" && c.Ending != "flick") return Fail("place ends with keep or flick");
        } else if (!Count(w, 3, "place PIECE SECONDS [keep|flick]")) {
            return false;
        }
        c.Target = w[1].Text;
        return Seconds(w[2].Text, c.Seconds);
    }
    if (verb == "move") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Move;
        if (!Count(w, 5, "move PIECE X Y SECONDS")) return false;
        c.Target = w[1].Text;
        return Coordinate(w[2].Text, c.Position.x) && Coordinate(w[3].Text, c.Position.y) && Seconds(w[4].Text, c.Seconds);
    }
    if (verb == "grab") {
        script.UsesFingers = true;
        c.Type = ScriptCommandType::Grab;
        if (!Count(w, 3, "grab FINGER PIECE")) return false;
        c.Target = w[2].Text;
        return Finger(w[1].Text, c.Finger);
    }
    if (verb == "dump") {
        c.Type = ScriptCommandType::Dump;
        if (w.size() > 2) return Fail("wants dump or dump FILE");
        // Without a file the target stays empty, which is how a bare dump can be told from one
        // that names a file.
        if (w.size() == 2) c.Target = w[1].Text;
        return true;
    }
    if (verb == "mark") {
        c.Type = ScriptCommandType::Mark;
        if (!Count(w, 2, "mark LABEL")) return false;
        c.Target = w[1].Text;
        return true;
    }
    if (verb == "screen") {
        c.Type = ScriptCommandType::Screen;
        // Two words are enough; otherwise Count insists on three and supplies the message.
        if (w.size() != 2 && !Count(w, 3, "screen WxH [X,Y,W,H]")) return false;
        int width = 0;
        int height = 0;
        char extra = 0;
        // The final %c is there to catch trailing text: "2400x1080" fills two fields and passes,
        // "2400x1080p" fills three and "2400x" only one, so both fail.
        if (std::sscanf(w[1].Text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width < 1 || height < 1) {
            return Fail("screen wants a size such as 2400x1080");
        }
        // A screen command stores its width and height in Position, so x and y here are a size and
        // not a point.
        c.Position = {float(width), float(height)};
        if (w.size() == 3) {
            engine::Rect area;
            // Same trailing-character test with four numbers. The area needs a positive width and
            // height, while its origin may take other values.
            if (std::sscanf(w[2].Text.c_str(), "%f,%f,%f,%f%c", &area.x, &area.y, &area.width, &area.height, &extra) != 4 ||
                area.width <= 0.0f || area.height <= 0.0f) {
                return Fail("screen wants a safe area such as 90,0,2220,1080");
            }
            c.SafeArea = area;
        }
        return true;
    }
    if (verb == "fullscreen") {
        c.Type = ScriptCommandType::Fullscreen;
        if (!Count(w, 2, "fullscreen on|off")) return false;
        if (w[1].Text != "on" && w[1].Text != "off") return Fail("fullscreen wants on or off");
        // The switch is carried in Count: 1 for on, 0 for off.
        c.Count = w[1].Text == "on" ? 1 : 0;
        return true;
    }
    if (verb == "drop") {
        c.Type = ScriptCommandType::Drop;
        if (!Count(w, 2, "drop FILE")) return false;
        c.Target = w[1].Text;
        return !c.Target.empty() || Fail("drop wants a file");
    }
    if (verb == "photo") {
        c.Type = ScriptCommandType::Photo;
        const bool add = w.size() >= 2 && w[1].Text == "add";
        // The allowed counts depend on the action: add takes three words, or five with a crop, and
        // everything else exactly three. A message set by Count is replaced by the one below,
        // which names both forms.
        if (add ? (w.size() != 3 && w.size() != 5) : !Count(w, 3, "photo add FILE [CROP-X CROP-Y] | photo remove ID"))
            return Fail("wants photo add FILE [CROP-X CROP-Y] or photo remove ID");
        if (!add && w[1].Text != "remove") return Fail("photo wants add or remove");
        // For a photo, Ending holds the action, add or remove, and Target holds the file or the
        // identifier.
        c.Ending = w[1].Text;
        c.Target = w[2].Text;
        if (c.Target.empty()) return Fail("photo wants a file or an identifier");
        if (w.size() == 5) {
            char extra = 0;
            // Each fraction must fill exactly one field, so "0.5x" fails through the extra
            // character. Without crop words the command keeps its default centre.
            if (std::sscanf(w[3].Text.c_str(), "%f%c", &c.Crop.x, &extra) != 1 ||
                std::sscanf(w[4].Text.c_str(), "%f%c", &c.Crop.y, &extra) != 1 || c.Crop.x < 0 || c.Crop.x > 1 ||
                c.Crop.y < 0 || c.Crop.y > 1)
                return Fail("photo add wants crop fractions between 0 and 1");
        }
        return true;
    }
    if (verb == "screenshot") {
        c.Type = ScriptCommandType::Screenshot;
        if (!Count(w, 2, "screenshot FILE")) return false;
        c.Target = w[1].Text;
        return !c.Target.empty() || Fail("screenshot wants a file");
    }
    return Fail("unknown command \"" + verb + "\"");
}

// A repeat block being read: where it opens and how many commands its body runs so far.
struct OpenBlock {
    // An index and not a pointer, because the command list may move in memory as it grows.
    std::size_t Repeat = 0;
    // Nested blocks count with their unrolled length, not with the number of lines they take up.
    std::size_t BodyLength = 0;
};

} // namespace

// Repeat and End entries are used up inside the loop and never returned. For repeat 2, tap, end at
// indexes 0 to 2, the calls give index 1, index 1 again, then null. The result points into the
// script's own list, so that list must stay alive and unchanged while the cursor is in use.
const ScriptCommand* ScriptCursor::Next()
{
    while (_at < _commands.size()) {
        const ScriptCommand& command = _commands[_at];
        if (command.Type == ScriptCommandType::Repeat) {
            // Zero covers both a repeat of 0 and a body that runs nothing. Skipping past the end
            // matters for "repeat 1000000" around an empty body, which would otherwise spin
            // through every pass within one call. It also means that a loop on the stack starts
            // with at least one pass.
            if (command.RunLength == 0) {
                _at = command.Match + 1;
            } else {
                _loops.push_back({_at, command.Count});
                ++_at;
            }
            continue;
        }
        if (command.Type == ScriptCommandType::End) {
            // The stack cannot be empty here: Parse pairs each end with a repeat, and a skipped
            // block jumps over its end as well.
            Loop& loop = _loops.back();
            // Left includes the pass just finished. Starting from 3 it drops to 2 and 1, jumping
            // back each time, and at 0 the loop is left.
            if (--loop.Left > 0) {
                // Goes to the entry after the repeat; landing on the repeat itself would push a
                // second loop.
                _at = loop.Repeat + 1;
            } else {
                _loops.pop_back();
                ++_at;
            }
            continue;
        }
        ++_at;
        return &command;
    }
    return nullptr;
}

// Starts from an empty script, so the same object can be reused. On failure it still holds the
// commands read before the mistake, so use it only after a true result. The error is not touched
// on success.
bool Script::Parse(std::string_view text, ParsedScript& script, ScriptError& error)
{
    script = {};
    std::vector<OpenBlock> blocks;
    // Adds commands run to the innermost open block, or to the script; false past the limit.
    auto addRun = [&](std::size_t count) {
        std::size_t& length = blocks.empty() ? script.RunLength : blocks.back().BodyLength;
        // Written as a subtraction so that a large count cannot wrap around; the length never
        // exceeds the limit, so the difference stays valid.
        if (count > MAX_COMMANDS - length) return false;
        length += count;
        return true;
    };
    const std::string tooMany = "the script runs more than " + std::to_string(MAX_COMMANDS) + " commands";
    int lineNumber = 0;
    std::size_t start = 0;
    // The equality lets an empty text, or one that ends in a newline, produce a final empty line,
    // which is skipped before the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        // Counted before blank and comment lines are skipped, so reported numbers match the text
        // as written.
        ++lineNumber;
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }

        LineReader reader(lineNumber, line, error);
        std::vector<Word> words;
        // This split has no limit, so an opening quote must be closed anywhere in the line,
        // including in the value of an expect.
        if (!reader.Words(words)) return false;
        ScriptCommand command;
        command.Line = lineNumber;
        command.Source = std::string(line);
        if (words[0].Text == "repeat") {
            long long times = 0;
            if (words.size() != 2 || !ParseInteger(words[1].Text, times) || times < 0 || times > 1'000'000) {
                return reader.Fail("wants repeat N with N a whole number from 0 to 1000000");
            }
            command.Type = ScriptCommandType::Repeat;
            command.Count = times;
            // The current size is the index this repeat gets when it is appended at the bottom of
            // the loop.
            blocks.push_back({script.Commands.size(), 0});
        } else if (words[0].Text == "end") {
            if (words.size() != 1) return reader.Fail("wants end alone");
            if (blocks.empty()) return reader.Fail("end without repeat");
            const OpenBlock block = blocks.back();
            blocks.pop_back();
            // The reference is valid only until the next append to the list, so everything on the
            // repeat is filled in before that.
            ScriptCommand& repeat = script.Commands[block.Repeat];
            const auto times = static_cast<std::size_t>(repeat.Count);
            // Dividing avoids overflow in the product, and the test for zero avoids dividing by
            // it. With 1000000 passes the quotient is 10, so a body of 10 commands just fits and
            // one of 11 is refused.
            if (times > 0 && block.BodyLength > MAX_COMMANDS / times) return reader.Fail(tooMany);
            repeat.RunLength = block.BodyLength * times;
            repeat.Match = script.Commands.size();
            // Must come after the pop, so that the length counts toward the enclosing block. For
            // repeat 3 around a tap and a repeat 2 of one tap, the inner block adds 2, the outer
            // body is 3 and the script runs 9.
            if (!addRun(repeat.RunLength)) return reader.Fail(tooMany);
            command.Type = ScriptCommandType::End;
            command.Match = block.Repeat;
        } else {
            if (!reader.Read(command, script)) return false;
            // A plain command adds one however long it lasts: "frames 1000" counts as 1.
            if (!addRun(1)) return reader.Fail(tooMany);
        }
        // Bounds the list as written too (a script of millions of lines).
        if (script.Commands.size() >= MAX_COMMANDS) return reader.Fail("the script has too many lines");
        // Appended last, because the indexes stored above were taken from the size before this
        // entry.
        script.Commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    if (!blocks.empty()) {
        // With several blocks open, the innermost one is reported, at the line of its repeat.
        error.Line = script.Commands[blocks.back().Repeat].Line;
        error.Message = "repeat without end";
        return false;
    }
    return true;
}

bool Script::SplitWords(std::string_view line, std::vector<std::string>& words)
{
    std::vector<Word> split;
    // Cleared before splitting, so a failure leaves the caller an empty list and not old words.
    words.clear();
    if (!Split(line, split)) return false;
    for (Word& w : split) words.push_back(std::move(w.Text));
    return true;
}

nlohmann::ordered_json Script::ParseValue(std::string_view text)
{
    text = Trim(text);
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value. The
    // whole text must parse: 3 becomes a number, "3" in quotes a string, and 5 apples stays text.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return Json(std::string(text));
    return value;
}

bool Script::ValuesMatch(const nlohmann::ordered_json& expected, const nlohmann::ordered_json& actual)
{
    // The allowed difference grows with the larger magnitude but never falls below 0.00015. Around
    // 2000 it is about 0.3, so 2000 and 2000.2 match. Whole numbers take this path too.
    if (expected.is_number() && actual.is_number()) {
        const double a = expected.get<double>();
        const double b = actual.get<double>();
        // The snapshot rounds to four decimals.
        return std::fabs(a - b) <= 1.5e-4 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!ValuesMatch(expected[i], actual[i])) return false;
        }
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        // Equal sizes plus finding each expected key in the other object make the key sets the
        // same, whatever their order. The plain comparison of ordered_json would depend on order
        // and would miss the number tolerance.
        if (expected.size() != actual.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto found = actual.find(it.key());
            if (found == actual.end() || !ValuesMatch(it.value(), *found)) return false;
        }
        return true;
    }
    // Handles strings, booleans, nulls and values of different kinds, so the number 3 does not
    // match the string "3".
    return expected == actual;
}

// Cuts at slashes first and unescapes afterwards, so an escaped slash stays inside its key:
// "/a~1b/0" gives "a/b" and "0". A lone "/" gives one empty key. The start always sits on a slash.
std::vector<std::string> Script::PointerTokens(const std::string& pointer)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start < pointer.size()) {
        const std::size_t next = pointer.find('/', start + 1);
        const std::string raw = pointer.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
        start = next == std::string::npos ? pointer.size() : next;
        std::string token;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Both characters are consumed in one pass, so "~01" becomes "~1" and is not unescaped
            // again into a slash.
            if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                token += raw[i + 1] == '0' ? '~' : '/';
                ++i;
            } else {
                token += raw[i];
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Steps down one key at a time without copying; the result points into the document and lives only
// as long as that does. A missing key, a bad index or a step into a plain value gives null.
const nlohmann::ordered_json* Script::Resolve(const nlohmann::ordered_json& document, const std::string& pointer)
{
    const Json* at = &document;
    if (pointer.empty()) return at;
    if (pointer.front() != '/') return nullptr;
    for (const std::string& token : PointerTokens(pointer)) {
        // The container decides how a key is read: "-1" is a name in an object and a position in
        // an array.
        if (at->is_object()) {
            auto it = at->find(token);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            long long index = 0;
            if (!ParseInteger(token, index)) return nullptr;
            const long long size = static_cast<long long>(at->size());
            // In an array of three, "-1" becomes 2, while "-4" becomes -1 and is refused by the
            // range check that follows.
            if (index < 0) index += size;
            if (index < 0 || index >= size) return nullptr;
            at = &(*at)[static_cast<std::size_t>(index)];
        } else {
            return nullptr;
        }
    }
    return at;
}
