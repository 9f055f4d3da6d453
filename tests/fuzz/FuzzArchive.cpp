// Fuzz entry for the asset archive reader: open the bytes as an archive and take out
// every sprite and atlas, as the puzzle loader does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/AssetArchive.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    engine::AssetLimits limits;
    // Small enough that one input stays fast, large enough for real punch textures.
    limits.MaxImageSide = 4096;
    limits.MaxDecodedBytes = 64ull * 1024 * 1024;
    auto archive = engine::AssetArchive::Open(std::vector<std::uint8_t>(data, data + size), limits, "fuzz");
    if (archive) {
        float sum = 0.0f;
        for (const auto& sprite : archive->LoadAllSprites()) sum += sprite.Uv().U1 + sprite.Size().X;
        for (const auto& atlas : archive->LoadAllAtlases()) {
            for (const auto& sprite : atlas.GetSprites()) sum += sprite.Uv().V1;
        }
        archive->Unload();
        archive->LoadAllSprites();
        (void)sum;
    }
    engine::Log::Reset();
    return 0;
}
