#include "engine/render/Texture.h"

#include <utility>

namespace engine {

namespace {

struct TextureStatics {
    bool supportsFullNonPowerOfTwo = true;
    Texture::GpuReleaseHook releaseHook;
};

TextureStatics& Statics()
{
    static TextureStatics statics;
    return statics;
}

} // namespace

Texture::Texture(std::string name, ImageData image)
    : _name(std::move(name)), _width(image.Width), _height(image.Height), _image(std::move(image))
{
}

Texture::~Texture() { ReleaseGpu(); }

void Texture::SetImage(ImageData image)
{
    _width = image.Width;
    _height = image.Height;
    _image = std::move(image);
    _released = false;
    ++_revision;
}

void Texture::SetMipMapBias(float bias)
{
    if (bias == _mipMapBias) return;
    _mipMapBias = bias;
    ++_revision;
}

void Texture::Release()
{
    if (_released) return;
    _released = true;
    ReleaseGpu();
    // Swap with an empty vector: clear() alone keeps the allocation.
    ImageData empty;
    empty.Width = 0;
    empty.Height = 0;
    std::swap(_image, empty);
    ++_revision;
}

void Texture::ReleaseGpu()
{
    if (_gpuHandle == 0) return;
    if (Statics().releaseHook) Statics().releaseHook(*this);
    _gpuHandle = 0;
    _gpuRevision = 0;
}

bool Texture::SupportsFullNonPowerOfTwo() { return Statics().supportsFullNonPowerOfTwo; }
void Texture::SetSupportsFullNonPowerOfTwo(bool supported) { Statics().supportsFullNonPowerOfTwo = supported; }
void Texture::SetGpuReleaseHook(GpuReleaseHook hook) { Statics().releaseHook = std::move(hook); }

void Texture::ResetStatics()
{
    Statics().supportsFullNonPowerOfTwo = true;
    Statics().releaseHook = nullptr;
}

} // namespace engine
