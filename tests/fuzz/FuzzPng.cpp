// Fuzz entry for the PNG path: the header check, then decoding under limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = engine::ReadPngHeader(bytes);
    engine::AssetLimits limits;
    limits.MaxImageSide = 2048;
    limits.MaxImagePixels = 1u << 22;
    const auto image = engine::DecodePng(bytes, limits, "fuzz.png");
    // Whatever decodes must agree with its header and hold exactly its pixels.
    if (image && (!header || image->Width != header->Width || image->Height != header->Height ||
                     image->Pixels.size() != std::size_t(image->Width) * std::size_t(image->Height) * 4)) {
        __builtin_trap();
    }
    engine::Log::Reset();
    return 0;
}
