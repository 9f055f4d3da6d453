#include "WindowIcon.h"

#include "engine/assets/ImageData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL.h>

std::filesystem::path WindowIcon::FileIn(const std::filesystem::path& dataDir)
{
    return dataDir / "Resources" / "Logos" / "app_icon.png";
}

bool WindowIcon::Apply(SDL_Window* window, const std::filesystem::path& png)
{
    if (!window) return false;
    // An icon is small; anything larger than this is not ours.
    engine::AssetLimits limits;
    limits.MaxFileBytes = 1 << 20;
    std::string why;
    const auto bytes = engine::ReadWholeFile(png.string(), limits.MaxFileBytes, &why);
    std::optional<engine::ImageData> image;
    if (bytes) image = engine::DecodePngQuietly(*bytes, limits, why);
    if (!image || image->Empty()) {
        engine::Log::Warning("WindowIcon: cannot use " + png.string() + " (" + why + "); the window keeps the default icon");
        return false;
    }
    // The decoder gives R, G, B, A bytes in that order, which is what RGBA32 names on any machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image->Pixels.data(), image->Width, image->Height, 32,
                                                              image->Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::Log::Warning(std::string("WindowIcon: ") + SDL_GetError());
        return false;
    }
    // SDL copies the pixels, so the surface and the decoded picture may go now.
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}
