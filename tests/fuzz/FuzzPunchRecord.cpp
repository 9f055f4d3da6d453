// Fuzz entry for punch records: parse the bytes as JSON and read them as a punch record,
// then size the grid from its pieces as the puzzle loader does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "game/board/PunchConfig.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto json = engine::JsonFile::Parse(text, "fuzz.json")) {
        if (const auto config = PunchConfig::FromJson(*json, "fuzz")) {
            int columns = 1;
            int rows = 1;
            for (const PuzzlePieceConfig& piece : config->PuzzlePieceConfigs()) {
                columns = std::max(columns, piece.column + 1);
                rows = std::max(rows, piece.row + 1);
            }
            if (columns > PunchConfig::MAX_GRID_SIDE || rows > PunchConfig::MAX_GRID_SIDE) __builtin_trap();
        }
    }
    engine::Log::Reset();
    return 0;
}
