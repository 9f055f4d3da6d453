/*
 * Holds a picture's pixels and tracks whether its GPU copy is current. Changes to pixels or
 * sampling raise the revision, which the renderer compares with the one it uploaded. Pixels can be
 * dropped when a source can remake them, and ReadImage() hides that difference. Freeing the GPU
 * copy goes through a process-wide hook, shared by all textures.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine {

namespace {

struct TextureStatics {
    bool supportsFullNonPowerOfTwo = true;
    Texture::GpuReleaseHook releaseHook;
    Texture::ReadyHook readyHook;
};

TextureStatics& Statics()
{
    static TextureStatics statics;
    return statics;
}

// Swap with an empty vector: clear() alone keeps the allocation.
void FreePixels(ImageData& image)
{
    ImageData empty;
    std::swap(image, empty);
}

} // namespace

// The size is read before the image is moved, as members initialise in declaration order.
Texture::Texture(std::string name, ImageData image, PixelSource source)
    : _name(std::move(name)), _width(image.Width), _height(image.Height), _image(std::move(image)),
      _source(std::move(source))
{
}

Texture::Texture(std::string name, int width, int height) : _name(std::move(name)), _width(width), _height(height) {}

Texture::~Texture() { ReleaseGpu(); }

void Texture::SetImage(ImageData image) { SetImage(std::move(image), nullptr); }

void Texture::SetImage(ImageData image, PixelSource source)
{
    _width = image.Width;
    _height = image.Height;
    _image = std::move(image);
    _source = std::move(source);
    // New pixels bring a released texture back into use; an old GPU handle stays until the raised
    // revision prompts an upload.
    _released = false;
    ++_revision;
}

void Texture::DropPixels()
{
    if (_source) FreePixels(_image);
}

std::optional<ImageData> Texture::ReadImage() const
{
    if (_released) return std::nullopt;
    if (!_image.Empty()) return _image;
    if (!_source) return std::nullopt;
    std::optional<ImageData> image = _source();
    // A 64x64 texture whose source now yields 32x32 gives nothing, so the recorded size always
    // matches the pixels returned.
    if (image && (image->Width != _width || image->Height != _height || image->Empty())) {
        Log::Warning("Texture: '" + _name + "' reads back as " + std::to_string(image->Width) + "x" +
                     std::to_string(image->Height) + " instead of " + std::to_string(_width) + "x" +
                     std::to_string(_height) + "; it is not drawn");
        return std::nullopt;
    }
    return image;
}

void Texture::SetMipMapBias(float bias)
{
    // An unchanged bias must not raise the revision, or it would cost a needless upload.
    if (bias == _mipMapBias) return;
    _mipMapBias = bias;
    ++_revision;
}

void Texture::Release()
{
    if (_released) return;
    // Set first, so a Release() made from within the hook returns at once.
    _released = true;
    ReleaseGpu();
    FreePixels(_image);
    _source = nullptr;
    ++_revision;
}

void Texture::ReleaseGpu()
{
    if (_gpuHandle == 0) return;
    // Runs while the handle is still set, since the hook needs it to free the copy.
    if (Statics().releaseHook) Statics().releaseHook(*this);
    _gpuHandle = 0;
    _gpuRevision = 0;
}

bool Texture::SupportsFullNonPowerOfTwo() { return Statics().supportsFullNonPowerOfTwo; }
void Texture::SetSupportsFullNonPowerOfTwo(bool supported) { Statics().supportsFullNonPowerOfTwo = supported; }
void Texture::SetGpuReleaseHook(GpuReleaseHook hook) { Statics().releaseHook = std::move(hook); }
void Texture::SetReadyHook(ReadyHook hook) { Statics().readyHook = std::move(hook); }

void Texture::Announce(Texture& texture)
{
    if (Statics().readyHook) Statics().readyHook(texture);
}

void Texture::ResetStatics()
{
    Statics().supportsFullNonPowerOfTwo = true;
    // From here on ReleaseGpu() only clears the handle, until a hook is installed again.
    Statics().releaseHook = nullptr;
    Statics().readyHook = nullptr;
}

} // namespace engine
