#pragma once

#include "backends/gl/GlBatcher.h"
#include "backends/gl/GlDamage.h"
#include "backends/gl/GlPictures.h"
#include "engine/platform/IRenderer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gl {

// The GPU renderer: draws the engine's draw list with our shaders (sprite, piece, shadow,
// preview, interface, text) on GL ES 3.0 or desktop GL 3.3 core. Consecutive quads with the
// same program, textures and clip share a draw call; per-quad material values travel as
// vertex attributes. Construct it with a GL context current; it loads the entry points itself.
// EndFrame does not swap: the window does, after any read-back.
//
// What stays the same from frame to frame is drawn once: the longest run of quads at the start
// of the list (the background, resting pieces, the preview) that has not changed for a few
// frames goes into a cached layer, an offscreen copy of the screen, which each frame is copied
// to the screen before the quads after it (held pieces, shadows, effects, the interface) are
// drawn on top. The layer is drawn again when one of its quads changes, a texture is made or
// freed, or the screen's size or clear colour changes; a small change of its quads (a piece
// lifted out of it or laid into it, one recoloured) is drawn again only in the rectangle it
// touches. Pixels are the same either way: the
// layer has the screen's format and is filled in the same order with the same blending.
// Where the screen's buffer still holds one of the last few frames (a window that keeps its
// back buffer, or reports its age), only the rectangles the quads' changes since then touched
// are drawn again: the layer copied in there and the quads after it drawn clipped to them.
// Textures are uploaded premultiplied, a few rows at a time; mip levels are made on the GPU
// the first time a texture is drawn minified.
//
// A panel fading as a whole (the menus' fades) is drawn once at full opacity into a picture of
// the screen, which each frame of the fade lays over the frame at the panel's alpha: one quad a
// frame instead of every one of its quads, and the panel fades like one sheet (what it holds
// never shows through itself). The picture is drawn again only when the panel's quads change.
//
// The pieces' edges are baked: the rim and band highlights and the shadow's soft shape, which
// the board shader would otherwise find by reading the mask around every pixel of every piece
// each frame (eighteen reads a pixel), are drawn once per piece into a texture beside its mask,
// for the zoom the pieces are seen at, and read with the mask's alpha in one go. The bake is
// made again once the pieces have rested at a zoom that differs (a resize); in between, as while
// the camera closes in, the rims keep their width in the piece's own texels.
class GlRenderer final : public engine::IRenderer {
public:
    // Textures per draw call: several on a GPU, where calls cost and choosing among bound
    // textures per quad is cheap; one on a software rasteriser (Mesa's llvmpipe and softpipe,
    // SwiftShader), which runs every branch of a shader for every pixel. Automatic unless set.
    // Board programs: one shared by every look (chosen per quad), as suits a GPU; or also one
    // per look, so that a pixel runs only its own look's code, as a software rasteriser needs,
    // which runs every branch for every pixel. Automatic unless set.
    struct Options {
        std::optional<TextureSlots> textureSlots;
        std::optional<bool> programPerLook;
        // Asked as each frame begins: what the framebuffer it draws into still holds, as the
        // number of frames since it was last drawn (1: the last frame), or 0 when unknown. A
        // frame into a buffer that holds one of the last few is drawn only where the frames
        // since changed it. Unset: always 0.
        std::function<int()> targetAge;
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
    // The rectangles (pixels, origin bottom-left) the last frame drew into its target, or
    // nothing when it drew the whole screen: outside them the target holds what it held.
    const std::optional<Damage>& LastDrawn() const { return _lastDrawn; }
    TextureSlots Slots() const { return _batcher.Slots(); }
    const std::string& Version() const { return _version; }

    engine::TextureId CreateTexture(const engine::TextureDesc& desc) override;
    void DestroyTexture(engine::TextureId texture) override;
    // Deletes every texture it made (a lost context ignores names it no longer has); the
    // white stand-in and the cached layer are its own and stay.
    void ForgetAllTextures() override;
    void BeginFrame(int width, int height, const engine::Color& clearColor) override;
    void Submit(const engine::DrawList& list) override;
    void EndFrame() override;
    // The first still frame before any mip levels were made compiles the driver's mip-making
    // code (which a software GL does at its first use, some 70 ms on llvmpipe): a tiny picture
    // of four channels and power-of-two sides, the kind the first screens draw minified, gets
    // its levels and goes. A logo held on the screen pays for it instead of the frame that
    // builds and shows the next screen. A screen still for LAYER_STABLE_FRAMES puts what it
    // shows into the cached layer (see SettleLayer).
    void StillFrame() override;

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
        int layerQuads = 0;      // quads taken from the cached layer
        bool layerDrawn = false; // whether the layer was drawn anew
        bool layerPatched = false; // whether a changed part of the layer was drawn again
        int mipmapsMade = 0;
        int piecesBaked = 0; // sprite rectangles whose edges were baked this frame
        bool partial = false;       // whether only the changed rectangles were drawn
        std::int64_t pixelsDrawn = 0; // the screen pixels drawn (all of them for a whole frame)
        int fadedPanels = 0;   // fading panels laid over the frame as one picture each
        int picturesDrawn = 0; // of those, the ones whose picture was drawn anew
        int crossFades = 0;    // of those, the ones laid as a cross-fade from the cached layer
        int worldPictures = 0;         // world pictures laid through the camera
        std::int64_t worldPixels = 0;  // the pixels of them drawn anew (whole or where they changed)
    };
    const FrameStats& LastFrameStats() const { return _stats; }
    const Batcher& LastBatches() const { return _batcher; }
    std::size_t TextureCount() const { return _textures.size(); }
    // Whether the texture is kept as one channel (a mask: white at every opacity).
    bool OneChannel(engine::TextureId texture) const;
    // Whether the texture has mip levels (made once it is drawn minified).
    bool HasMipmaps(engine::TextureId texture) const;

    // Frames a run of quads must stay unchanged before it joins the cached layer: a piece at
    // rest for a moment while it is dragged stays out of it.
    static constexpr std::size_t LAYER_STABLE_FRAMES = 8;
    // The same for the quads under a fading panel: a screen that comes or goes, which holds
    // still once it is there.
    static constexpr std::size_t LAYER_STABLE_FRAMES_UNDER_FADE = 1;
    // A change of at most this many quads in the layer (a piece lifted out of it, recoloured,
    // moved or laid down) is drawn again only where it was and is, when that is at most this
    // share of the screen, instead of drawing the whole layer anew.
    static constexpr std::size_t LAYER_PATCH_QUADS = 4;
    // Copying the layer to the screen costs about as much as drawing a screen of quads: quads
    // that stay the same but cover less than this many screens together (a logo on a plain
    // colour) are drawn each frame instead.
    static constexpr double LAYER_MIN_COVER = 1.0;
    static constexpr double LAYER_PATCH_AREA = 0.4;
    // Off draws every quad every frame (for comparing the two ways in tests).
    void SetLayerEnabled(bool enabled);
    // Off finds every piece's edges per pixel each frame (for comparing the two ways in tests).
    void SetBakingEnabled(bool enabled);
    // Off fades every quad of a fading panel on its own, each frame (for comparing the two ways
    // in tests).
    void SetFadePicturesEnabled(bool enabled);
    // Whether the quads of a world picture (engine::WorldPicture) are drawn once into it and
    // laid through the camera (on by default), or drawn each frame as any other.
    void SetWorldPicturesEnabled(bool enabled);
    // The world pictures held now.
    std::size_t WorldPictureCount() const { return _worldPictures.size(); }
    // Whether board quads are drawn by the program of their look (see Options), for comparing
    // the two ways in tests.
    void SetProgramPerLook(bool enabled);
    bool ProgramPerLook() const { return _batcher.LooksApart(); }
    // Whether a bake waits for the pieces to rest a few frames more at their new zoom: the
    // frames until then are to be drawn even where they look like the last.
    bool BakeDue() const { return _bakeDue; }
    // Whether the texture was drawn from its baked edges in the last frame.
    bool DrawnBaked(engine::TextureId texture) const { return _bakedNow.count(texture) != 0; }
    // Frames the pieces must rest at another zoom (the camera and their edges' opacity still)
    // before their edges are baked for it: a zoom in progress keeps the bake it started with.
    static constexpr int REBAKE_STEADY_FRAMES = 8;
    // Frames without a quad showing a mask's edges after which its bake is freed.
    static constexpr std::uint64_t UNUSED_BAKE_FRAMES = 60;
    // Masks whose edges are baked (the bakes kept).
    std::size_t BakeCount() const { return _bakes.size(); }
    // Changed rectangles over more of the screen than this are drawn as a whole frame; more
    // rectangles than the most are drawn as the one box around them.
    static constexpr double DAMAGE_AREA = 0.75;
    static constexpr std::size_t MAX_DAMAGE_RECTS = 16;

private:
    struct Program {
        unsigned id = 0;
        int bias = -1;       // uBias[8]
        int motiveBias = -1; // board program
        int baked = -1;      // board program: uBaked[4]
    };
    struct TextureInfo {
        float bias = 0.0f;
        int width = 0;
        int height = 0;
        bool mipmappable = false;
        bool hasMipmaps = false;
        bool oneChannel = false; // a mask kept as its alpha alone
    };
    // The cached layer: a colour texture of the screen's size with the first `quads` quads of
    // a frame drawn into it, and what they were drawn with.
    struct Layer {
        unsigned framebuffer = 0;
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::size_t quads = 0;
        std::uint64_t generation = 0; // counts the times its pixels were drawn
        std::vector<QuadVertex> vertices;
        std::vector<QuadState> states;
        engine::Color clear;
        bool valid = false;
    };
    // A fading panel's picture: its quads drawn at the panel's full opacity into a texture of
    // the screen's size, and what they were drawn with.
    struct FadePicture {
        unsigned framebuffer = 0;
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::vector<QuadVertex> vertices;
        std::vector<QuadState> states; // with the panel's alpha left out
        bool valid = false;
        bool used = false; // drawn in this frame
        // The picture laid over the cached layer (of the generation it was made from): the
        // fade's last frame, which the fade cross-fades to from the layer.
        unsigned compositeFramebuffer = 0;
        unsigned composite = 0;
        std::uint64_t compositeOf = 0;
        bool compositeValid = false;
    };
    // A world picture (engine::WorldPicture): its quads drawn into a texture of its size at their
    // places in it, and what they were drawn with.
    struct WorldPictureCache {
        unsigned framebuffer = 0;
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::vector<QuadVertex> vertices; // at their places in the picture
        std::vector<QuadState> states;
        bool valid = false;
        bool used = false; // drawn in this frame
    };
    // The baked edges of one mask texture: a texture of its size, with the sprite rectangles
    // baked so far, and the footprint they were baked for.
    struct Bake {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        int width = 0;
        int height = 0;
        QuadFootprint footprint;
        std::vector<std::array<float, 4>> rects;
        bool mipmaps = false; // its mip levels are made from the current bake
        bool levels = false;  // made with room for mip levels
        std::uint64_t askedFrame = 0; // the last frame a quad showed edges from its mask
        // The footprint and edge opacities the mask's pieces had in the last frame, and for how
        // many frames they have stayed so.
        QuadFootprint seen;
        int seenHighlights = 0;
        int seenFrames = 0;
    };
    bool BuildPrograms();
    // Builds the board program of every look and keeps looks apart, or none and keeps them together.
    void BuildLookPrograms(unsigned vertex);
    bool BuildProgram(unsigned vertex, const std::string& fragmentSource, const std::string& what, Program& p);
    // The program that draws a batch: its look's where there is one.
    const Program& ProgramFor(const Batch& b) const;
    bool BuildBakeProgram(unsigned vertex);
    // Decides which masks are drawn from baked edges this frame, baking what is missing.
    void PrepareBakes();
    bool EnsureBakeTarget(Bake& bake, const TextureInfo& mask);
    void BakeRects(Bake& bake, std::uint32_t mask, const std::vector<std::array<float, 4>>& rects);
    void FreeBake(std::uint32_t mask);
    void EnsureIndices(std::size_t quads);
    void MakeMipmaps();
    void WarmMipMaking();
    // After LAYER_STABLE_FRAMES still frames: the last frame's quads, which have stayed the same
    // that long, go into the layer now, while nothing moves, instead of over the frames after
    // the next change (a hint appearing over a board that came to rest would draw the board
    // clipped for those frames, then the layer anew); unless the layer lacks only a few of them.
    void SettleLayer();
    // How many quads from the start this frame shares with the last one.
    std::size_t PrefixWithLast() const;
    // How many quads from the start this frame shares with the layer's contents.
    std::size_t PrefixWithLayer() const;
    void Remember(std::vector<QuadVertex>& vertices, std::vector<QuadState>& states, std::size_t quads) const;
    bool EnsureLayerTarget();
    void ClearTarget(const engine::Color& color) const;
    // Draws the quads [from, to) of the built batches into the bound framebuffer.
    void DrawQuads(std::size_t from, std::size_t to);
    void CopyLayerToTarget(const ScissorRect& rect);
    // The way textures are sampled or the way quads are drawn changed: the layer, the fading
    // panels' pictures and the next frame are drawn whole.
    void PixelsChanged();
    // One texture was made, freed or given mip levels: the quads that read it, in the last frame
    // and the next, are drawn again, and the layer and pictures holding such quads anew.
    void TextureChanged(std::uint32_t texture);
    // Draws the quads [first, last) of one fading panel: its picture, drawn again when they
    // changed, laid over the bound framebuffer at the panel's alpha.
    void DrawFadedPanel(std::size_t first, std::size_t last);
    bool EnsurePictureTarget(FadePicture& picture);
    // Makes (or keeps) the panel's picture laid over the current layer; false without a buffer.
    bool EnsureComposite(FadePicture& picture);
    // Draws the quads [first, last) of a world picture: the picture, drawn again where they
    // changed, laid through the camera over the bound framebuffer.
    void DrawWorldPicture(std::uint32_t id, std::size_t first, std::size_t last);
    void FreeWorldPicture(WorldPictureCache& picture);
    // Frees the world pictures not drawn in this frame.
    void FreeUnusedWorldPictures();
    void FreePicture(FadePicture& picture);
    // Draws the part of the layer a small change of its quads touched; the quads the layer
    // now holds, or 0 when the change is not small.
    std::size_t PatchLayer(std::size_t quads, std::size_t stable);
    // Whether the first `stable` quads cover enough of the screen for a layer to save work.
    bool LayerPays(std::size_t stable) const;

    bool _ok = false;
    bool _es = true;
    bool _software = false;
    bool _swizzles = true; // whether textures can read one channel as all four
    std::string _version;
    int _maxTextureSize = 2048;
    int _width = 0;
    int _height = 0;
    std::array<Program, std::size_t(ProgramKind::Count)> _programs{};
    std::array<Program, std::size_t(BoardLook::Count)> _lookPrograms{}; // [0] unused: the shared one
    unsigned _vao = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::size_t _indexQuads = 0;
    unsigned _white = 0;
    ScreenPictures _pictures; // the layer's and fading panels' pictures and how they are laid
    std::unordered_map<engine::TextureId, TextureInfo> _textures;
    Batcher _batcher;
    FrameStats _stats;
    int _uploadsThisFrame = 0;
    int _mipmapsThisFrame = 0;
    int _stillFrames = 0; // still frames since the last one drawn
    bool _mipMakingWarm = false; // mip levels were made once (so the driver's code for it is built)
    engine::Color _clear;
    bool _cleared = false;   // whether this frame's target has been cleared or filled
    unsigned _target = 0;    // the framebuffer bound when the frame began (the screen)
    bool _layerEnabled = true;
    Layer _layer;
    std::optional<ScissorRect> _damage; // while patching the layer
    std::size_t _fromLayer = 0;         // the quads this frame took from the layer
    std::vector<QuadVertex> _lastVertices;
    std::vector<QuadState> _lastStates;
    bool _haveLast = false;
    int _lastWidth = 0;
    int _lastHeight = 0;
    engine::Color _lastClear;
    bool _wholeFrameChanged = true;
    // Textures made, freed or given mip levels since the last frame (a freed name may come back
    // with other pixels).
    std::unordered_set<std::uint32_t> _changedTextures;
    DamageHistory _history;
    std::function<int()> _targetAgeOf;
    int _targetAge = 0;
    std::optional<Damage> _lastDrawn;
    // The shared prefix of each of the last frames with the one before, newest last.
    std::array<std::size_t, LAYER_STABLE_FRAMES> _prefixes{};
    std::size_t _prefixCount = 0;
    unsigned _bakeProgram = 0;
    int _bakePixel = -1;
    int _bakeLod = -1;
    bool _bakingEnabled = true;
    CameraView _bakeCamera; // the camera of the last frame the bakes were prepared for
    bool _bakeDue = false;
    std::unordered_map<std::uint32_t, Bake> _bakes;
    std::unordered_set<std::uint32_t> _bakedNow;
    std::uint64_t _bakeFrames = 0; // frames that prepared bakes
    std::unordered_map<std::uint32_t, FadePicture> _fadePictures; // by panel
    bool _drawingPicture = false;
    std::unordered_map<std::uint32_t, WorldPictureCache> _worldPictures; // by picture id
    // While a world picture is drawn: it, and the frame's vertices with its quads at their places in it.
    const WorldPictureCache* _intoWorldPicture = nullptr;
    std::vector<QuadVertex> _worldPictureVertices;
};

} // namespace gl
