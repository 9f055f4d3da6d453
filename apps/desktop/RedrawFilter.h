#pragma once

#include "backends/gl/GlBatcher.h"
#include "engine/core/Color.h"
#include "engine/platform/IRenderer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sdl {
class SdlWindow;
}

// Sits between the render system and the GPU renderer and passes a frame on only when it would
// look different from the last one drawn: same screen, clear colour, vertices (positions, uvs,
// tints and material values) and batches (programs, textures, clips) mean the same pixels, so
// the GPU work and the swap are skipped and the window keeps its picture. A texture upload or
// release, or the window asking for a redraw (exposed, resized), always draws. A frame not
// passed on is handed to the renderer as a still frame.
class RedrawFilter final : public engine::IRenderer {
public:
    // `wantsFrames`, where given, says when the renderer needs frames drawn though they look
    // like the last (work it does once things have stood still for a few frames).
    RedrawFilter(engine::IRenderer& inner, sdl::SdlWindow* window, std::function<bool()> wantsFrames = {});

    engine::TextureId CreateTexture(const engine::TextureDesc& desc) override;
    void DestroyTexture(engine::TextureId texture) override;
    void ForgetAllTextures() override;
    void BeginFrame(int width, int height, const engine::Color& clearColor) override;
    void Submit(const engine::DrawList& list) override;
    void EndFrame() override;
    void StillFrame() override { _inner.StillFrame(); }

    // Whether the last frame went to the GPU.
    bool LastFrameDrawn() const { return _drawn; }
    std::uint64_t FramesDrawn() const { return _framesDrawn; }
    std::uint64_t FramesSkipped() const { return _framesSkipped; }
    // Off passes every frame on (for screenshots and measurements).
    void SetEnabled(bool enabled) { _enabled = enabled; }

private:
    bool SameAsLast() const;

    engine::IRenderer& _inner;
    sdl::SdlWindow* _window;
    std::function<bool()> _wantsFrames;
    gl::Batcher _batcher;
    std::vector<gl::QuadVertex> _lastVertices;
    std::vector<gl::Batch> _lastBatches;
    int _width = 0;
    int _height = 0;
    engine::Color _clear{};
    int _lastWidth = -1;
    int _lastHeight = -1;
    engine::Color _lastClear{};
    bool _texturesChanged = true;
    bool _began = false;
    bool _submitted = false;
    bool _drawn = false;
    bool _enabled = true;
    std::uint64_t _framesDrawn = 0;
    std::uint64_t _framesSkipped = 0;
};
