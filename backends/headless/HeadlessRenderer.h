#pragma once

#include "engine/platform/IRenderer.h"

#include <functional>
#include <map>

namespace headless {

// A renderer that draws nothing and remembers what it was given: live textures and their sizes,
// frames begun and ended, draw lists submitted. OnSubmit lets a test read each draw list.
class HeadlessRenderer final : public engine::IRenderer {
public:
    struct TextureInfo {
        int width = 0;
        int height = 0;
        bool mipmaps = false;
        float mipMapBias = 0.0f;
    };

    engine::TextureId CreateTexture(const engine::TextureDesc& desc) override;
    void DestroyTexture(engine::TextureId texture) override { Textures.erase(texture); }
    void ForgetAllTextures() override { Textures.clear(); }
    bool TexturesTakeMemory() const override { return StandsInForGpuMemory; }
    void BeginFrame(int width, int height, const engine::Color& clearColor) override;
    void Submit(const engine::DrawList& list) override;
    void EndFrame() override { ++FramesEnded; }

    std::map<engine::TextureId, TextureInfo> Textures;
    // Whether it answers as a GPU whose texture copies take memory (as tests of giving them back
    // need); the headless program's renderer keeps no pixels, so it says no.
    bool StandsInForGpuMemory = true;
    // Every upload so far, including ones since destroyed.
    int TexturesCreated = 0;
    int FramesBegun = 0;
    int FramesEnded = 0;
    int Submits = 0;
    int LastWidth = 0;
    int LastHeight = 0;
    engine::Color LastClearColor{};
    std::function<void(const engine::DrawList&)> OnSubmit;

private:
    engine::TextureId _nextTexture = 1;
};

} // namespace headless
