#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/ImageData.h"

namespace engine {

// A picture on the CPU side (RGBA8 pixels) plus the slot the renderer fills with its GPU
// copy. Shared through std::shared_ptr<Texture>: every sprite cut from it holds one.
// Release() frees both copies at once, which is how a game's textures are let go at quit
// while stray references may still exist.
//
// A texture read from a file or an archive knows how to make its pixels again (its pixel
// source: the file's path, or the PNG's compressed bytes), so the render system lets the CPU
// copy go once the GPU holds the picture, and decodes it afresh when the GPU loses it. A
// texture without a source (one drawn in code, a glyph page) keeps its pixels.
class Texture {
public:
    // Called by Release() (and the destructor) when a GPU copy exists; the renderer
    // installs it and frees the handle. The texture clears its handle afterwards.
    using GpuReleaseHook = std::function<void(Texture&)>;
    // Makes the pixels again; none (after a warning naming the file) when that fails. Called
    // on the thread that draws.
    using PixelSource = std::function<std::optional<ImageData>()>;
    // Called by Announce(); the render system installs it and uploads the texture at once.
    using ReadyHook = std::function<void(Texture&)>;

    Texture() = default;
    Texture(std::string name, ImageData image, PixelSource source = {});
    // A texture of this size whose pixels come later (SetImage); until then it has none and
    // is drawn as nothing.
    Texture(std::string name, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Size in pixels; kept after Release() so layout code can still ask.
    int Width() const { return _width; }
    int Height() const { return _height; }

    // The CPU pixels; empty once released, and once let go after an upload.
    const ImageData& Image() const { return _image; }
    // Replaces the pixels (and size) and asks the renderer to upload again. The pixel source
    // no longer describes them, so it is dropped and these pixels are kept.
    void SetImage(ImageData image);
    // The same, with the way to make these pixels again (a picture decoded in the background).
    void SetImage(ImageData image, PixelSource source);
    // The pixels of a picture changed in place (through EditImage), for the renderer to
    // upload again. The size stays.
    ImageData& EditImage() { return _image; }
    void PixelsChanged() { ++_revision; }

    // Whether the pixels can be made again after the CPU copy has gone.
    bool HasPixelSource() const { return bool(_source); }
    // The way to make the pixels again (empty without one); a copy may run on another thread.
    const PixelSource& Source() const { return _source; }
    // Neither copy is held: the CPU pixels went after an upload and the GPU copy went too (the
    // texture went undrawn a while). Drawn, or refilled from its source, it has them again.
    bool PixelsGone() const { return !_released && _source && _image.Empty() && _gpuHandle == 0; }
    // Lets the CPU copy go when the pixel source can make it again; otherwise keeps it.
    // Changes no revision: the GPU copy stays current.
    void DropPixels();
    // The pixels, whether the CPU copy is held or not: a copy of it, or made again from the
    // source (none when released, or when the source fails or gives another size).
    std::optional<ImageData> ReadImage() const;

    float MipMapBias() const { return _mipMapBias; }
    void SetMipMapBias(float bias);

    // Bumped whenever pixels or sampling settings change; the renderer re-uploads when its
    // stored revision differs.
    std::uint64_t Revision() const { return _revision; }

    // GPU slot owned by the renderer; 0 means no GPU copy.
    std::uint32_t GpuHandle() const { return _gpuHandle; }
    void SetGpuHandle(std::uint32_t handle) { _gpuHandle = handle; }
    std::uint64_t GpuRevision() const { return _gpuRevision; }
    void SetGpuRevision(std::uint64_t revision) { _gpuRevision = revision; }

    // Frees the CPU pixels and the GPU copy; a second call does nothing.
    void Release();
    bool IsReleased() const { return _released; }

    // Whether the GPU samples sides that are not powers of two with mip-maps and
    // repeat; the renderer sets it once it knows its device.
    static bool SupportsFullNonPowerOfTwo();
    static void SetSupportsFullNonPowerOfTwo(bool supported);
    static void SetGpuReleaseHook(GpuReleaseHook hook);
    static void SetReadyHook(ReadyHook hook);
    // Says that a texture just read from its file is ready to draw: the render system uploads
    // it now and lets its CPU pixels go, so a scene that reads many pictures in one frame
    // never holds all their pixels at once. Without a render system it does nothing.
    static void Announce(Texture& texture);
    // Restores the process-wide defaults (used between tests).
    static void ResetStatics();

private:
    void ReleaseGpu();

    std::string _name;
    int _width = 0;
    int _height = 0;
    ImageData _image;
    PixelSource _source;
    float _mipMapBias = 0.0f;
    std::uint64_t _revision = 1;
    std::uint32_t _gpuHandle = 0;
    std::uint64_t _gpuRevision = 0;
    bool _released = false;
};

} // namespace engine
