// Fuzz entry for the localisation table: parse the bytes as a table. Whatever the text, the
// table holds no more entries than it has cells, so memory follows the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/localisation/LocalizationData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kestrune::Internationalization::LocalizationData;
    engine::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LocalizationData table = LocalizationData::Create(text);
    const auto cells = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
    if (table.Translations.size() > cells || table.Keys.size() > size) __builtin_trap();
    (void)LocalizationData::Trim(text);
    engine::Log::Reset();
    return 0;
}
