// Fuzz entry for play scripts: parse the bytes; a script that parses yields, through its
// cursor, exactly as many commands as it says it runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/debug/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Longer runs are only counted when they are short enough to walk quickly.
    constexpr std::size_t WALKED = 100'000;
    ParsedScript script;
    ScriptError error;
    if (Script::Parse(std::string_view(reinterpret_cast<const char*>(data), size), script, error)) {
        if (script.RunLength > Script::MAX_COMMANDS) __builtin_trap();
        if (script.RunLength <= WALKED) {
            std::size_t walked = 0;
            for (ScriptCursor cursor(script); const ScriptCommand* command = cursor.Next();) {
                if (command->Type == ScriptCommandType::Repeat || command->Type == ScriptCommandType::End) __builtin_trap();
                if (++walked > script.RunLength) __builtin_trap();
            }
            if (walked != script.RunLength) __builtin_trap();
        }
    } else if (error.Line < 1 || error.Message.empty()) {
        __builtin_trap();
    }
    return 0;
}
