#pragma once

#include "backends/gl/GlBatcher.h"
#include "engine/platform/IRenderer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gl {

// The GPU renderer: draws the engine's draw list with our shaders (sprite, piece, shadow,
// preview, interface, text) on GL ES 3.0 or desktop GL 3.3 core. Consecutive quads with the
// same program, textures and clip share a draw call; per-quad material values travel as
// vertex attributes. Construct it with a GL context current; it loads the entry points itself.
// EndFrame does not swap: the window does, after any read-back.
class GlRenderer final : public engine::IRenderer {
public:
    // Textures per draw call: several on a GPU, where calls cost and choosing among bound
    // textures per quad is cheap; one on a software rasteriser (Mesa's llvmpipe and softpipe,
    // SwiftShader), which runs every branch of a shader for every pixel. Automatic unless set.
    struct Options {
        std::optional<TextureSlots> textureSlots;
    };

    GlRenderer() : GlRenderer(Options{}) {}
    explicit GlRenderer(const Options& options);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the context lacked a function or a shader failed (then nothing is drawn).
    bool Ok() const { return _ok; }
    bool IsEs() const { return _es; }
    bool IsSoftware() const { return _software; }
    TextureSlots Slots() const { return _batcher.Slots(); }
    const std::string& Version() const { return _version; }

    engine::TextureId CreateTexture(const engine::TextureDesc& desc) override;
    void DestroyTexture(engine::TextureId texture) override;
    void BeginFrame(int width, int height, const engine::Color& clearColor) override;
    void Submit(const engine::DrawList& list) override;
    void EndFrame() override;

    // RGBA pixels of a rectangle of the frame (origin bottom-left), rows top first. Call before
    // the swap.
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) const;
    // The whole frame as a PNG; false with a warning when it cannot be written.
    bool SaveScreenshot(const std::string& path) const;

    struct FrameStats {
        int drawCalls = 0;
        int quads = 0;
        int culled = 0;
        int skipped = 0; // textures without a GPU copy
        int textureUploads = 0;
    };
    const FrameStats& LastFrameStats() const { return _stats; }
    const Batcher& LastBatches() const { return _batcher; }
    std::size_t TextureCount() const { return _textures.size(); }

private:
    struct Program {
        unsigned id = 0;
        int bias = -1;       // uBias[8]
        int motiveBias = -1; // board program
    };
    struct TextureInfo {
        float bias = 0.0f;
        int width = 0;
        int height = 0;
    };
    bool BuildPrograms();
    void EnsureIndices(std::size_t quads);

    bool _ok = false;
    bool _es = true;
    bool _software = false;
    std::string _version;
    int _maxTextureSize = 2048;
    int _width = 0;
    int _height = 0;
    std::array<Program, std::size_t(ProgramKind::Count)> _programs{};
    unsigned _vao = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::size_t _indexQuads = 0;
    unsigned _white = 0;
    std::unordered_map<engine::TextureId, TextureInfo> _textures;
    Batcher _batcher;
    FrameStats _stats;
    int _uploadsThisFrame = 0;
};

} // namespace gl
