// The renderer's CPU side without a GL context: how draw lists become vertices and batches.
#include "backends/gl/GlBatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Color;
using engine::DrawQuad;
using engine::Material;
using engine::Vector2;

// Makes a one-pixel opaque white texture and sets its GPU handle by hand, so no upload is needed.
// The handle is the number the tests later look for in a batch's texture slots, so textures meant
// to differ need different handles. Handle 0 stands for a texture with no GPU copy.
std::shared_ptr<engine::Texture> GpuTexture(std::uint32_t handle)
{
    engine::ImageData image;
    image.Width = image.Height = 1;
    image.Pixels.assign(4, 255);
    std::string name = "t";
    name += std::to_string(handle);
    auto t = std::make_shared<engine::Texture>(std::move(name), std::move(image));
    t->SetGpuHandle(handle);
    return t;
}

// The corners run bottom-left, bottom-right, top-right, top-left, counter-clockwise. Mirroring
// swaps the x values, so the same square runs clockwise; that reversed winding is what the cull
// mode test relies on. The quad takes plain pointers, so the caller keeps the material and texture
// alive until Build has run.
DrawQuad Quad(const Material* m, const engine::Texture* tex, bool mirrored = false)
{
    DrawQuad q;
    q.Mat = m;
    q.MainTexture = tex;
    if (mirrored) q.Corners = {Vector2{1, 0}, Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}};
    else q.Corners = {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};
    return q;
}

class GlBatcherTest : public ::testing::Test {
protected:
    // Material globals are shared by the whole process, so a cull mode set by one test would
    // change what the next one draws. The 800 x 600 screen also matters: the camera test counts on
    // its 4:3 shape.
    void SetUp() override
    {
        Material::ResetGlobals();
        _list.ScreenWidth = 800;
        _list.ScreenHeight = 600;
    }
    void TearDown() override { Material::ResetGlobals(); }

    engine::DrawList _list;
    // Tests call Build several times on this one batcher, and their counts hold only because each
    // Build replaces the result of the one before.
    gl::Batcher _batcher;
};

TEST_F(GlBatcherTest, PreviewPiecesAndShadowsShareADrawCall)
{
    auto atlas = GpuTexture(3);
    auto motif = GpuTexture(4);
    auto previewTexture = GpuTexture(5);
    auto glyphs = GpuTexture(6);
    Material piece(engine::shaders::PIECE);
    piece.SetTexture(engine::shaderprops::MOTIVE, motif);
    Material shadow(engine::shaders::SHADOW);
    Material preview(engine::shaders::PREVIEW);
    preview.SetTexture(engine::shaderprops::MOTIVE, motif);
    Material text(engine::shaders::TEXT);

    _list.Quads.push_back(Quad(&preview, previewTexture.get()));
    // Every piece has its own material copy, as the game's pieces do; a held piece's shadow lies
    // between two pieces.
    std::vector<std::shared_ptr<Material>> copies;
    // The shadow goes in just before piece 20, so quad 0 is the preview, 1 to 20 are pieces 0 to
    // 19, 21 is the shadow, 22 to 36 are the other pieces and the text starts at 37. The vertex
    // checks below index by this order, four vertices to a quad.
    for (int i = 0; i < 35; ++i) {
        copies.push_back(piece.Copy());
        // A different highlight in each copy means the pieces can share a call only if batches are
        // not split by material. Piece 10 gets alpha 0.2, which is 51 as a byte.
        copies.back()->SetColor(engine::shaderprops::HIGHLIGHT_COLOR, Color(0, 0, 0, 0.02f * float(i)));
        if (i == 20) _list.Quads.push_back(Quad(&shadow, atlas.get()));
        _list.Quads.push_back(Quad(copies.back().get(), atlas.get()));
    }
    for (int i = 0; i < 10; ++i) _list.Quads.push_back(Quad(&text, glyphs.get()));

    _batcher.Build(_list);
    // The preview, the pieces and the shadow: one board call with two textures; then the text.
    ASSERT_EQ(_batcher.Batches().size(), 2u);
    const auto& b = _batcher.Batches();
    EXPECT_EQ(b[0].program, gl::ProgramKind::Board);
    EXPECT_EQ(b[0].textureCount, 2);
    // Slots are filled in order of first use: the preview's texture, then the atlas that pieces
    // and shadow share. The shadow has no motif of its own and still joins the batch that uses
    // motif 4.
    EXPECT_EQ(b[0].textures[0], 5u);
    EXPECT_EQ(b[0].textures[1], 3u);
    EXPECT_EQ(b[0].motifTexture, 4u);
    EXPECT_EQ(b[0].quadCount, 37u);
    EXPECT_EQ(b[1].program, gl::ProgramKind::Sprite);
    EXPECT_EQ(b[1].quadCount, 10u);
    // The fourth parameter is the texture slot: vertex 0 belongs to the preview in slot 0, vertex
    // 4 to the first piece in slot 1.
    EXPECT_EQ(_batcher.Vertices()[0].params[3], 0.0f);
    EXPECT_EQ(_batcher.Vertices()[4].params[3], 1.0f);
    // Per-quad values travel in the vertices: the 11th piece's highlight alpha, the shadow's mode.
    EXPECT_EQ(_batcher.Vertices()[(1 + 10) * 4].highlight[3], 51);
    EXPECT_EQ(_batcher.Vertices()[(1 + 20) * 4].params[2], gl::ModeOf(gl::ShaderKind::Shadow));
    EXPECT_EQ(_batcher.Vertices()[(1 + 36) * 4].params[2], gl::ModeOf(gl::ShaderKind::Text));
}

TEST_F(GlBatcherTest, BatchesSplitOnProgramMotifClipOrTooManyTextures)
{
    auto a = GpuTexture(1), b = GpuTexture(2), m1 = GpuTexture(3), m2 = GpuTexture(4);
    Material ui(engine::shaders::UI);
    Material p1(engine::shaders::PIECE), p2(engine::shaders::PIECE);
    p1.SetTexture(engine::shaderprops::MOTIVE, m1);
    p2.SetTexture(engine::shaderprops::MOTIVE, m2);
    // The fractional clip used below spans x 10.5 to 110.5 and y 20.2 to 70.2. Rounded outwards
    // that is 10 to 111 and 20 to 71, hence a size of 101 x 51.
    auto clipped = [&](const engine::Rect& r) {
        DrawQuad q = Quad(&ui, a.get());
        q.Space = engine::DrawSpace::Screen;
        q.ScreenClip = r;
        return q;
    };
    // The expected batches in order: p1; p2, for its other motif; the two plain interface quads;
    // the two with equal clips; the one with the small clip; and the last quad, which has no clip
    // again.
    _list.Quads = {Quad(&p1, a.get()), Quad(&p2, a.get()), Quad(&ui, a.get()), Quad(&ui, b.get()),
                   clipped({10.5f, 20.2f, 100.0f, 50.0f}), clipped({10.5f, 20.2f, 100.0f, 50.0f}),
                   clipped({0, 0, 5, 5}), Quad(&ui, nullptr)};
    _batcher.Build(_list);
    ASSERT_EQ(_batcher.Batches().size(), 6u);
    EXPECT_EQ(_batcher.Batches()[2].textureCount, 2) << "two interface textures, one call";
    EXPECT_EQ(_batcher.Batches()[3].quadCount, 2u) << "same clip, same batch";
    // Clips grow outwards to whole pixels.
    EXPECT_EQ(*_batcher.Batches()[3].clip, (gl::ScissorRect{10, 20, 101, 51}));
    EXPECT_EQ(_batcher.Batches()[5].textures[0], 0u) << "a flat colour quad samples white";

    // Textures beyond a program's slots start a new batch; each quad's vertices name its slot.
    std::vector<std::shared_ptr<engine::Texture>> pages;
    for (std::uint32_t i = 0; i < 10; ++i) pages.push_back(GpuTexture(100 + i));
    struct Case {
        const Material* material;
        std::size_t batches;
        int firstBatchTextures;
    };
    // Ten pages and then page 0 again make eleven quads. Page 0 needs a new slot in the last
    // batch, because its first slot belonged to an earlier one. Two batches come out for six to
    // nine slots and three for four or five, so a changed limit may need new counts here.
    for (const Case& c : {Case{&ui, 2, gl::MAX_BATCH_TEXTURES}, Case{&p1, 3, gl::MAX_BOARD_TEXTURES}}) {
        _list.Quads.clear();
        for (const auto& page : pages) _list.Quads.push_back(Quad(c.material, page.get()));
        _list.Quads.push_back(Quad(c.material, pages[0].get()));
        _batcher.Build(_list);
        EXPECT_EQ(_batcher.Batches().size(), c.batches);
        EXPECT_EQ(_batcher.Batches()[0].textureCount, c.firstBatchTextures);
        EXPECT_EQ(_batcher.Vertices()[4 * 3].params[3], 3.0f);
    }
    // One texture per call (the software rasteriser's choice): every change of texture splits.
    _batcher.SetTextureSlots({1, 1});
    // The list is still the board case from the loop's last turn. No two neighbouring quads share
    // a texture, so eleven quads give eleven batches, each using slot 0.
    _batcher.Build(_list);
    EXPECT_EQ(_batcher.Batches().size(), 11u);
    EXPECT_EQ(_batcher.Vertices()[4 * 3].params[3], 0.0f);
}

TEST_F(GlBatcherTest, PunchCullModeDropsFacesOfBoardQuadsOnly)
{
    auto t = GpuTexture(1);
    Material piece(engine::shaders::PIECE), sprite(engine::shaders::SPRITE);
    struct Case {
        int mode;
        bool mirrored;
        bool drawn;
    };
    // Mode 0 keeps both faces, 1 drops the unmirrored one and 2 the mirrored one. The sprite quad
    // stays in every case, so the count never falls below one.
    const Case cases[] = {{0, false, true}, {0, true, true}, {1, false, false},
                          {1, true, true},  {2, false, true}, {2, true, false}};
    for (const Case& c : cases) {
        Material::SetGlobalInt(engine::shaderprops::PUNCH_CULL_MODE, c.mode);
        _list.Quads = {Quad(&piece, t.get(), c.mirrored), Quad(&sprite, t.get(), c.mirrored)};
        _batcher.Build(_list);
        EXPECT_EQ(_batcher.QuadCount(), c.drawn ? 2u : 1u) << "mode " << c.mode << (c.mirrored ? " mirrored" : "");
        EXPECT_EQ(_batcher.CulledCount(), c.drawn ? 0u : 1u);
    }
}

TEST_F(GlBatcherTest, PositionsGoThroughTheCameraOrFromPixels)
{
    _list.CameraPosition = {1.0f, 2.0f};
    _list.CameraOrthographicSize = 3.0f; // 6 units high, 8 wide at 4:3
    DrawQuad world = Quad(nullptr, nullptr);
    world.Corners = {Vector2{1, 2}, Vector2{5, 2}, Vector2{5, 5}, Vector2{1, 5}};
    DrawQuad screen = Quad(nullptr, nullptr);
    screen.Space = engine::DrawSpace::Screen;
    screen.Corners = {Vector2{0, 0}, Vector2{400, 0}, Vector2{400, 600}, Vector2{0, 600}};
    _list.Quads = {world, screen};
    _batcher.Build(_list);
    // The view reaches 4 units sideways and 3 up from the camera at (1, 2), so (1, 2) lands on (0,
    // 0) and (5, 5) on (1, 1). Vertices 4 to 7 are the screen quad, where pixel (0, 0) becomes
    // (-1, -1) and (400, 600) becomes (0, 1).
    const auto& v = _batcher.Vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[2].x, 1.0f);
    EXPECT_FLOAT_EQ(v[2].y, 1.0f);
    EXPECT_FLOAT_EQ(v[4].x, -1.0f);
    EXPECT_FLOAT_EQ(v[4].y, -1.0f);
    EXPECT_FLOAT_EQ(v[6].x, 0.0f);
    EXPECT_FLOAT_EQ(v[6].y, 1.0f);
}

TEST_F(GlBatcherTest, MotifUvFollowsTheSlotScaleAndOffset)
{
    // A 200 pixel piece in the top-left of a 1000 x 1000 picture, packed at the bottom-left of a
    // 2048 texture: scale 2048/1000 and offset (0, 0.8) show the picture's top-left corner.
    Material piece(engine::shaders::PIECE);
    piece.SetTextureScale(engine::shaderprops::MOTIVE, {2.048f, 2.048f});
    piece.SetTextureOffset(engine::shaderprops::MOTIVE, {0.0f, 0.8f});
    DrawQuad q = Quad(&piece, nullptr);
    // These coordinates count v from the top row, while scale and offset count it from the bottom.
    // The piece's lower edge, v = 1 here, is 0 from below: 0 * 2.048 + 0.8 = 0.8, or 0.2 from the
    // top. Its upper edge gives 200 / 2048 * 2.048 + 0.8 = 1, or 0 from the top.
    q.Uv = {0.0f, 1.0f - 200.0f / 2048.0f, 200.0f / 2048.0f, 1.0f};
    _list.Quads = {q};
    _batcher.Build(_list);
    const auto& v = _batcher.Vertices();
    // Motif coordinates in storage order (row 0 at the top): bottom-left, bottom-right, top-right, top-left.
    const float expected[4][2] = {{0.0f, 0.2f}, {0.2f, 0.2f}, {0.2f, 0.0f}, {0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[std::size_t(i)].mu, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[std::size_t(i)].mv, expected[i][1], 1e-5f) << i;
    }
    // Every vertex carries the bounds of the whole quad, not its own corner: vertex 0 is at the
    // left edge, yet holds the right edge's u.
    EXPECT_FLOAT_EQ(v[0].rect[1], 1.0f - 200.0f / 2048.0f);
    EXPECT_FLOAT_EQ(v[0].rect[2], 200.0f / 2048.0f);
}

TEST_F(GlBatcherTest, ColoursAreClampedAndTexturesWithoutGpuCopyAreLeftOut)
{
    auto t = GpuTexture(9);
    Material m(engine::shaders::SPRITE);
    // Covers a value above the range, one below it and one that is no number, which must become 0
    // because converting it to an integer is undefined in C++. The 0.5 gives 127.5 and rounds up
    // to 128.
    m.SetColor({1.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    DrawQuad q = Quad(&m, t.get());
    q.Tint = {0.2f, 0.4f, 1.0f, 1.0f};
    _list.Quads = {q};
    _batcher.Build(_list);
    const auto& v = _batcher.Vertices()[0];
    EXPECT_EQ((std::array<int, 4>{v.color[0], v.color[1], v.color[2], v.color[3]}), (std::array<int, 4>{255, 0, 0, 128}));
    EXPECT_EQ((std::array<int, 4>{v.tint[0], v.tint[1], v.tint[2], v.tint[3]}), (std::array<int, 4>{51, 102, 255, 255}));
    EXPECT_EQ(_batcher.Batches()[0].textures[0], 9u);
    // With the hook cleared, releasing the texture calls nothing outside the test. The first quad
    // still points to this texture, so the next Build meets one that has lost its GPU copy.
    t->SetGpuReleaseHook(nullptr);
    t->Release();
    auto neverUploaded = GpuTexture(0);
    _list.Quads.push_back(Quad(&m, neverUploaded.get()));
    _list.Quads.push_back(Quad(&m, nullptr));
    _batcher.Build(_list);
    // The released texture and the one with handle 0 are skipped, since they exist but cannot be
    // sampled. A null texture is a different case: it asks for a flat colour and is drawn.
    EXPECT_EQ(_batcher.SkippedCount(), 2u);
    ASSERT_EQ(_batcher.QuadCount(), 1u) << "only the flat colour quad";
    EXPECT_EQ(_batcher.Batches()[0].textures[0], 0u);
}

} // namespace
