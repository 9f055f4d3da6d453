// Fuzz entry for a grown-up's photo: the format check, the JPEG or PNG decoder under the photo
// limits, the Exif orientation, the crop and the scaling.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/photo/PhotoImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    engine::PhotoLimits limits;
    limits.MaxDeclaredSide = 4096;
    limits.MaxDeclaredPixels = 1u << 24;
    limits.MaxDecodedPixels = 1u << 22;
    limits.MaxDecoderBytes = 256u << 20;
    // The crop's place comes from the input too, so odd crops meet odd pictures.
    const float cropX = size ? float(data[size - 1] % 11) / 10.0f : 0.5f;
    const float cropY = size > 1 ? float(data[size - 2] % 11) / 10.0f : 0.5f;
    std::string error;
    const auto photo = engine::ImportPhoto(std::span<const std::uint8_t>(data, size), 40, 30, {cropX, cropY}, limits, error);
    // A photo comes out at exactly the asked size and opaque, or not at all, with a reason.
    if (photo) {
        if (photo->Width != 40 || photo->Height != 30 || photo->Pixels.size() != 40u * 30u * 4u) __builtin_trap();
        for (std::size_t i = 3; i < photo->Pixels.size(); i += 4)
            if (photo->Pixels[i] != 255) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    engine::Log::Reset();
    return 0;
}
