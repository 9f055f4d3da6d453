// Fuzz entry for edition records: read the bytes as a record of thumbnails. The resources
// point at a folder that does not exist, so every thumbnail path is checked and then missed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/menus/GameEditionConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    static const bool rooted = [] {
        engine::Resources::SetRoot("/nonexistent/lurv-fuzz-resources");
        return true;
    }();
    (void)rooted;
    const GameEditionConfig config =
        GameEditionConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!config.Thumbnails.empty()) __builtin_trap(); // nothing can load from a missing folder
    engine::Log::Reset();
    return 0;
}
