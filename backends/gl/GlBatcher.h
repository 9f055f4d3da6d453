#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct DrawList;
class Texture;
}

namespace gl {

// The material shaders the renderer knows, by the material's shader name.
enum class ShaderKind : std::uint8_t { Sprite, Piece, Shadow, Preview, UI, Text };

// The GL programs: the board program draws pieces, shadows and the preview (so a piece and
// the shadow under it share a draw call), the sprite program sprites, interface images and
// text. A per-quad mode picks the shader's look inside a program.
enum class ProgramKind : std::uint8_t { Board, Sprite, Count };
ProgramKind ProgramOf(ShaderKind kind);
// The per-quad mode inside its program: board 1 piece, 2 shadow, 3 preview; sprite 0 colour
// texture, 1 text (coverage in alpha).
float ModeOf(ShaderKind kind);

// The board program made for one look of its quads, or for all of them (chosen per quad, by
// the quad's mode and the batch's baked textures). A program of one look runs none of the
// others' code: a software rasteriser runs every branch of a shader for every pixel, so the
// shared program costs each pixel the texture reads of all looks.
enum class BoardLook : std::uint8_t {
    Shared = 0,
    Piece = 1,          // a piece without highlights (finished): its shape filled with the motif
    BakedPiece = 2,     // a piece with its rim and band read from its baked edges
    SearchedPiece = 3,  // a piece with its rim and band found around each pixel
    BakedShadow = 4,
    SearchedShadow = 5,
    Preview = 6,
    Count = 7
};

// One vertex of a quad: clip-space position, the sprite texture's uv, the motif's uv (already
// through the material's scale and offset), the sprite's uv rectangle (so edge searches stay
// inside the sprite in an atlas) and the per-quad material values, so quads of many
// materials share one draw call.
struct QuadVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    float mu = 0.0f, mv = 0.0f;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::uint8_t tint[4] = {255, 255, 255, 255};
    std::uint8_t color[4] = {255, 255, 255, 255};
    std::uint8_t highlight[4] = {0, 0, 0, 0};
    std::uint8_t inner[4] = {0, 0, 0, 0};
    // Alpha ceiling threshold (piece), faintness (preview), mode (see ModeOf), and which of the
    // batch's textures is this quad's sprite texture.
    float params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScissorRect&) const = default;
};

// How many sprite textures one draw call may bind: a batch of the board program takes pieces
// from up to four atlas pages, one of the sprite program up to eight interface textures. A
// renderer may use fewer (one each on a software rasteriser, which pays for every texture a
// shader could choose between; see GlRenderer).
inline constexpr int MAX_BATCH_TEXTURES = 8;
inline constexpr int MAX_BOARD_TEXTURES = 4;
struct TextureSlots {
    int board = MAX_BOARD_TEXTURES;
    int sprite = MAX_BATCH_TEXTURES;
    int For(ProgramKind program) const { return program == ProgramKind::Board ? board : sprite; }
};

// A run of consecutive quads drawn with one call: same program, motif and clip, and sprite
// textures among the batch's few (each quad's vertices say which).
struct Batch {
    ProgramKind program = ProgramKind::Sprite;
    // GPU handles; 0 draws with a white texel.
    std::array<std::uint32_t, MAX_BATCH_TEXTURES> textures{};
    int textureCount = 0;
    std::uint32_t motifTexture = 0; // used by pieces and the preview; others join any batch
    std::optional<ScissorRect> clip;
    // Board batches when looks are kept apart: the one look of their quads, with edges as found
    // per pixel (the renderer reads baked ones where its textures have them); Shared otherwise.
    BoardLook look = BoardLook::Shared;
    // The fading panel of its quads (0: none); a panel's quads never share a batch with others.
    std::uint32_t fadeGroup = 0;
    // The world picture of its quads (0: none); a picture's quads never share a batch with others.
    std::uint32_t picture = 0;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

// What a quad is drawn with besides its vertices: with equal vertices, equal states draw equal
// pixels (as long as the textures' contents stay the same). The motif is 0 for quads that do
// not read it.
struct QuadState {
    ProgramKind program = ProgramKind::Sprite;
    std::uint32_t texture = 0;
    std::uint32_t motif = 0;
    std::optional<ScissorRect> clip;
    // The fading panel the quad belongs to (0: none) and the panel's alpha (see engine::DrawQuad).
    std::uint32_t fadeGroup = 0;
    float fadeAlpha = 1.0f;
    // The world picture the quad is drawn into (0: none); see WorldPictureSpot.
    std::uint32_t picture = 0;
    bool operator==(const QuadState&) const = default;
};

// A world picture of the list (engine::WorldPicture) as this frame shows it: its size in pixels
// and where its rectangle lies on the screen, in clip space. Its quads keep their screen
// positions in the vertices (so changes and damage are found as for any quad) and have their
// positions in the picture (clip space of the picture) beside them.
struct WorldPictureSpot {
    std::uint32_t id = 0;
    int width = 0;
    int height = 0;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// How a board quad's sprite texture meets the screen, as the fragment shader sees it: the
// texture-space size of one screen pixel along u and v (|d uv/dx| + |d uv/dy|), and the level of
// detail it is sampled at (with the texture's bias). Sprite-program quads have zeros.
struct QuadFootprint {
    float pixelU = 0.0f;
    float pixelV = 0.0f;
    float lod = 0.0f;
};

// Texels of a texture per screen pixel above which it is drawn minified: sampling then blends
// in coarser mip levels, which must exist. A little above 1 so that a sprite drawn pixel for
// pixel, give or take rounding, is not counted. This holds for the board's textures (masks and
// motifs), whose edges and shadows are read through their mip levels.
inline constexpr float MINIFIED_FOOTPRINT = 1.001f;
// The same for pictures and interface drawn by the sprite program: up to half as many texels
// again as pixels, a bilinear read of the full picture looks the same as a mip-mapped one, so
// a background or a panel drawn a little smaller than its pixels (a 2048x1536 picture on a
// 1920x1080 screen) keeps no mip levels, which would cost a third more memory.
inline constexpr float SPRITE_MINIFIED_FOOTPRINT = 1.5f;

// Where the camera of a draw list looks from and how far it sees.
struct CameraView {
    float x = 0.0f, y = 0.0f;
    float orthographicSize = 0.0f;
    bool operator==(const CameraView&) const = default;
};

// Turns a draw list into vertices and batches, without touching GL, so the CPU side of a
// frame can be tested and measured headless. World quads go through the camera, screen quads
// from pixels; quads of the piece, shadow and preview shaders facing the culled side (by the
// shader-wide "_PunchCullMode": 0 none, 1 front, 2 back) are left out.
class Batcher {
public:
    void Build(const engine::DrawList& list);

    // Clamped to 1..MAX_BOARD_TEXTURES and 1..MAX_BATCH_TEXTURES.
    void SetTextureSlots(TextureSlots slots);
    TextureSlots Slots() const { return _slots; }
    // Whether a board batch holds quads of one look only (see BoardLook), so that each can be
    // drawn by a program of that look; off, pieces, shadows and the preview share batches.
    void SetLooksApart(bool apart) { _looksApart = apart; }
    bool LooksApart() const { return _looksApart; }
    // Whether the quads of a fading panel keep their group, with tints without the panel's
    // alpha (the renderer fades a picture of them); off, each quad is faded on its own.
    void SetFadeGroups(bool kept) { _fadeGroups = kept; }
    // Whether quads of a world picture are kept apart as one (else drawn as any other quad).
    void SetWorldPictures(bool kept) { _worldPictures = kept; }
    bool FadeGroups() const { return _fadeGroups; }

    const std::vector<QuadVertex>& Vertices() const { return _vertices; }
    // The camera of the last list built.
    CameraView Camera() const { return _camera; }
    // The list's world pictures that have quads, and each vertex's position in its quad's
    // picture (x, y in the picture's clip space; zeros for quads outside pictures). Only the
    // first run of a picture's quads is kept in it: quads of it further on are drawn as any other.
    const std::vector<WorldPictureSpot>& Pictures() const { return _pictures; }
    const std::vector<std::array<float, 2>>& PicturePositions() const { return _picturePositions; }
    const std::vector<Batch>& Batches() const { return _batches; }
    // One per quad, in drawing order.
    const std::vector<QuadState>& QuadStates() const { return _states; }
    // One per quad, in drawing order.
    const std::vector<QuadFootprint>& Footprints() const { return _footprints; }
    // GPU handles of the textures (sprite textures and motifs) some quad draws minified (past
    // its program's footprint above), counting each texture's mip-map bias; each handle once.
    const std::vector<std::uint32_t>& MinifiedTextures() const { return _minified; }
    std::size_t QuadCount() const { return _vertices.size() / 4; }
    std::size_t CulledCount() const { return _culled; }
    // Quads left out because their texture has no GPU copy.
    std::size_t SkippedCount() const { return _skipped; }

    static ShaderKind KindOf(const std::string& shaderName);

private:
    void NoteFootprint(const engine::Texture* texture, std::uint32_t handle, float texelsPerPixel, float minified);

    std::vector<QuadVertex> _vertices;
    std::vector<Batch> _batches;
    std::vector<QuadState> _states;
    std::vector<QuadFootprint> _footprints;
    std::vector<std::uint32_t> _minified;
    CameraView _camera;
    std::vector<WorldPictureSpot> _pictures;
    std::vector<std::array<float, 2>> _picturePositions;
    TextureSlots _slots;
    bool _looksApart = false;
    bool _fadeGroups = false;
    bool _worldPictures = true;
    std::size_t _culled = 0;
    std::size_t _skipped = 0;
    bool _batchNeedsMotif = false; // whether the last batch's motif was asked for by a quad
};

} // namespace gl
