// Fuzz entry for the preferences store's file: parse the bytes; a store that parses must
// come back the same after being written out and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using engine::Preferences;
    engine::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Preferences::Values values;
    std::string problem;
    if (Preferences::Parse(text, values, problem)) {
        Preferences::Values again;
        if (!Preferences::Parse(Preferences::Serialize(values), again, problem)) __builtin_trap();
        // Floats compare by value, so NaN never matches itself; the written text must.
        if (Preferences::Serialize(again) != Preferences::Serialize(values)) __builtin_trap();
    }
    engine::Log::Reset();
    return 0;
}
