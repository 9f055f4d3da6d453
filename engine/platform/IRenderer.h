#pragma once

#include "engine/core/Color.h"

#include <cstdint>

namespace engine {

struct DrawList;

using TextureId = std::uint32_t;

// What a texture upload asks of the GPU side.
struct TextureDesc {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr; // width * height * 4 bytes, rows top first
    // May be sampled through mip levels; a renderer may make them only once the texture is
    // drawn minified (the GL renderer does, on the GPU).
    bool mipmaps = false;
    float mipMapBias = 0.0f;
};

// The GPU side: textures in, one frame's draw list out. The render module builds the draw list;
// a backend draws it.
class IRenderer {
public:
    virtual ~IRenderer() = default;

    // 0 means the upload failed.
    virtual TextureId CreateTexture(const TextureDesc& desc) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    // Forgets every texture made so far, after the GPU lost them or before they are all made
    // again: copies the GPU still holds are freed, and no handle given out before stays valid.
    virtual void ForgetAllTextures() = 0;
    // Whether its copies of textures take memory of their own (a GPU driver's); one that keeps
    // none has nothing to give back when a texture goes undrawn, so it is not asked to.
    virtual bool TexturesTakeMemory() const { return true; }

    virtual void BeginFrame(int width, int height, const Color& clearColor) = 0;
    virtual void Submit(const DrawList& list) = 0;
    virtual void EndFrame() = 0;
    // A frame that drew nothing: the screen keeps its picture. A renderer may spend the time on
    // work that a later frame would otherwise pay for.
    virtual void StillFrame() {}
};

} // namespace engine
