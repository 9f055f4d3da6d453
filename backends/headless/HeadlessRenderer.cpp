/*
 * Keeps texture records by id and notes frame and submit calls in public fields for tests to read.
 */
#include "backends/headless/HeadlessRenderer.h"

namespace headless {

engine::TextureId HeadlessRenderer::CreateTexture(const engine::TextureDesc& desc)
{
    if (desc.width <= 0 || desc.height <= 0) return 0;
    // Ids count up from 1, even after a texture is destroyed, leaving 0 to mean a refused size.
    const engine::TextureId id = _nextTexture++;
    ++TexturesCreated;
    Textures[id] = TextureInfo{desc.width, desc.height, desc.mipmaps, desc.mipMapBias};
    return id;
}

void HeadlessRenderer::BeginFrame(int width, int height, const engine::Color& clearColor)
{
    ++FramesBegun;
    LastWidth = width;
    LastHeight = height;
    LastClearColor = clearColor;
}

void HeadlessRenderer::Submit(const engine::DrawList& list)
{
    ++Submits;
    if (OnSubmit) OnSubmit(list);
}

} // namespace headless
