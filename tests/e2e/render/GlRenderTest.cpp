// The GL renderer on a real context: a masked, motif-filled piece from the real punch archive,
// its shadow, the snap preview, tinted sprites and text in three scripts, read back and compared
// with what the CPU expects from the same images. Screenshots land in the build folder.
#include "engine/Engine.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/TextLayout.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "backends/gl/GlApi.h"
#include "tests/e2e/support/GlWorld.h"
#include "tests/e2e/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using e2e::Near;
using e2e::Rgb;
using e2e::ToRgb;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
// The punch's pixels per unit; with this camera one mask texel is one screen pixel.
constexpr float PPU = 70.0f;
const Color BACKGROUND{0.2f, 0.4f, 0.6f, 1.0f};

Rgb Blend(Rgb top, float alpha, Rgb bottom)
{
    return {int(std::lround(top.r * alpha + bottom.r * (1 - alpha))), int(std::lround(top.g * alpha + bottom.g * (1 - alpha))),
            int(std::lround(top.b * alpha + bottom.b * (1 - alpha)))};
}

// A frame read back: pixel (x, y) counted from the bottom-left like screen positions.
struct Frame {
    std::vector<std::uint8_t> rgba; // rows top first
    Rgb At(int x, int y) const
    {
        return e2e::PixelAt(rgba, WIDTH, HEIGHT, x, y);
    }
};

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A texture-space view of an image: alpha or colour at integer texel positions.
struct Image {
    const engine::ImageData* data = nullptr;
    int Alpha(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= data->Width || y >= data->Height) return 0;
        return data->Pixels[(std::size_t(y) * std::size_t(data->Width) + std::size_t(x)) * 4 + 3];
    }
    Rgb Colour(int x, int y) const
    {
        x = std::clamp(x, 0, data->Width - 1);
        y = std::clamp(y, 0, data->Height - 1);
        const std::size_t i = (std::size_t(y) * std::size_t(data->Width) + std::size_t(x)) * 4;
        return {data->Pixels[i], data->Pixels[i + 1], data->Pixels[i + 2]};
    }
    bool Uniform(int x, int y, int radius, int tolerance) const
    {
        const Rgb c = Colour(x, y);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (!Near(Colour(x + dx, y + dy), c, tolerance)) return false;
        return true;
    }
};

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _gl = std::make_unique<e2e::GlWorld>(WIDTH, HEIGHT, ContextProfile(), RendererOptions());
        ASSERT_TRUE(_gl->Context().Ok()) << _gl->Context().Error();
        ASSERT_TRUE(_gl->Renderer().Ok()) << "GL " << _gl->Renderer().Version();
        EXPECT_EQ(_gl->Renderer().IsEs(), ContextProfile() != gl::OffscreenContext::Profile::Core)
            << _gl->Renderer().Version();
        _render = std::make_unique<engine::RenderSystem>(_gl->Start(false));

        auto& cameraObject = Scene().CreateObject("Main Camera");
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.SetOrthographicSize(float(HEIGHT) / 2.0f / PPU);
        camera.SetBackgroundColor(BACKGROUND);

        LoadPunch();
    }

    void TearDown() override
    {
        _sprites.clear();
        _motif.reset();
        // The render system goes before its engine.
        _render.reset();
        _gl.reset();
    }

    virtual gl::OffscreenContext::Profile ContextProfile() const { return gl::OffscreenContext::Profile::Es; }
    virtual gl::GlRenderer::Options RendererOptions() const { return {}; }
    engine::Scene& Scene() { return _gl->Scene(); }

    void LoadPunch()
    {
        auto bytes = ReadFile(engine::PackagedData::Resolve("Lurvanetto/punch_7x5"));
        ASSERT_FALSE(bytes.empty()) << "build runtime_assets first";
        auto archive = engine::AssetArchive::Open(std::move(bytes), {}, "punch_7x5");
        ASSERT_TRUE(archive);
        for (auto& atlas : archive->LoadAllAtlases())
            for (auto& s : atlas.GetSprites()) _sprites.push_back(s);
        for (auto& s : archive->LoadAllSprites()) _sprites.push_back(s);
        auto record = engine::Resources::LoadJson("Configs/punch_7x5");
        ASSERT_TRUE(record);
        _punchWidth = (*record)["Width"].get<int>();
        _punchHeight = (*record)["Height"].get<int>();
        for (const auto& c : (*record)["_puzzlePieceConfigs"]) {
            _configs[std::to_string(c["column"].get<int>()) + "x" + std::to_string(c["row"].get<int>())] = {
                c["X"].get<int>(), c["Y"].get<int>()};
        }
        _motif = engine::Resources::LoadTexture("Textures/Motifs_Animals/00003_HappyFarm");
        ASSERT_TRUE(_motif);
    }

    // A texture's pixels as its file has them: the GPU holds the drawn ones, the CPU copy goes
    // after the upload.
    const engine::ImageData& Pixels(const engine::Texture& texture)
    {
        auto found = _pixels.find(&texture);
        if (found == _pixels.end()) {
            std::optional<engine::ImageData> image = texture.ReadImage();
            EXPECT_TRUE(image) << texture.Name();
            found = _pixels.emplace(&texture, image ? std::move(*image) : engine::ImageData{}).first;
        }
        return found->second;
    }

    const engine::Sprite& SpriteNamed(const std::string& suffix)
    {
        for (const auto& s : _sprites) {
            const std::string& n = s.Name();
            if (n.find("punch_7x5_" + suffix) != std::string::npos) return s;
        }
        ADD_FAILURE() << "no sprite " << suffix;
        return _sprites.front();
    }

    // A piece as the game builds it: the piece material with the motif mapped by the sprite's
    // place in its texture and the piece's place in the picture.
    engine::SpriteRenderer& AddPiece(const std::string& cell, Vector2 position, int order)
    {
        const engine::Sprite& sprite = SpriteNamed(cell);
        auto& object = Scene().CreateObject("piece_" + cell);
        object.Transform().SetPosition(Vector3(Aligned(sprite, position)));
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(sprite);
        renderer.SetSortingOrder(order);
        auto material = std::make_shared<engine::Material>(engine::shaders::PIECE);
        material->SetTexture(engine::shaderprops::MAIN_TEX, sprite.GetTexture());
        material->SetTexture(engine::shaderprops::MOTIVE, _motif);
        renderer.SetSharedMaterial(material);
        const float texW = float(sprite.GetTexture()->Width());
        const float texH = float(sprite.GetTexture()->Height());
        const auto& r = sprite.Rect();
        const float trX = r.X;
        const float trY = texH - (r.Y + r.Height);
        const auto [x, y] = _configs.at(cell);
        const float yUp = float(_punchHeight) - (float(y) + r.Height);
        const Vector2 scale{texW / float(_punchWidth), texH / float(_punchHeight)};
        engine::Material& own = renderer.GetMaterial();
        own.SetTextureScale(engine::shaderprops::MOTIVE, scale);
        own.SetTextureOffset(engine::shaderprops::MOTIVE, {float(x) / float(_punchWidth) - scale.x * trX / texW,
                                         yUp / float(_punchHeight) - scale.y * trY / texH});
        return renderer;
    }

    // The preview: the whole picture, faint, under everything.
    engine::SpriteRenderer& AddPreview()
    {
        const engine::Sprite& previewSprite = SpriteNamed("snap_preview");
        auto& previewObject = Scene().CreateObject("SnapPreview");
        auto& preview = previewObject.AddComponent<engine::SpriteRenderer>();
        preview.SetSprite(previewSprite);
        preview.SetSortingOrder(0);
        preview.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::PREVIEW));
        preview.GetMaterial().SetTexture(engine::shaderprops::MOTIVE, _motif);
        // The preview lies in a corner of the punch atlas: map the motif over its rectangle alone.
        const float texW = float(previewSprite.GetTexture()->Width());
        const float texH = float(previewSprite.GetTexture()->Height());
        const auto& r = previewSprite.Rect();
        const float trY = texH - (r.Y + r.Height);
        preview.GetMaterial().SetTextureScale(engine::shaderprops::MOTIVE, {texW / float(_punchWidth), texH / float(_punchHeight)});
        preview.GetMaterial().SetTextureOffset(engine::shaderprops::MOTIVE, {-r.X / float(_punchWidth), -trY / float(_punchHeight)});
        return preview;
    }

    // A held piece's shadow, to the lower right and drawn just below it.
    engine::SpriteRenderer& AddShadow(engine::SpriteRenderer& piece, Color color)
    {
        auto& shadowObject = Scene().CreateObject("shadow_" + piece.Owner().Name(), &piece.Owner());
        shadowObject.Transform().SetLocalPosition({0.3f, -0.3f, 0.0f});
        auto& shadow = shadowObject.AddComponent<engine::SpriteRenderer>();
        shadow.SetSprite(piece.GetSprite());
        shadow.SetSortingOrder(piece.SortingOrder() - 1);
        shadow.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::SHADOW));
        shadow.SetColor(color);
        return shadow;
    }

    // The nearest world position at which the sprite's texels fall on whole screen pixels, so
    // sampling at pixel centres reads single texels.
    static Vector2 Aligned(const engine::Sprite& s, Vector2 position)
    {
        const float left = std::round(float(WIDTH) / 2 + position.x * PPU - s.Rect().Width / 2);
        const float top = std::round(float(HEIGHT) / 2 + position.y * PPU + s.Rect().Height / 2);
        return {(left + s.Rect().Width / 2 - float(WIDTH) / 2) / PPU, (top - s.Rect().Height / 2 - float(HEIGHT) / 2) / PPU};
    }

    // The screen pixel showing texel (tx, ty) of a sprite (texel counted from the rect's
    // top-left) drawn at a world position with the centre pivot.
    static std::pair<int, int> ScreenOf(const engine::Sprite& s, Vector2 position, int tx, int ty)
    {
        const Vector2 p = Aligned(s, position);
        const float l = float(WIDTH) / 2 + p.x * PPU - s.Rect().Width / 2;
        const float t = float(HEIGHT) / 2 + p.y * PPU + s.Rect().Height / 2;
        return {int(std::lround(l)) + tx, int(std::lround(t)) - 1 - ty};
    }

    Frame Render(const std::string& screenshot)
    {
        _gl->Engine().Frame(1.0 / 60.0);
        Frame f;
        f.rgba = _gl->Pixels();
        EXPECT_EQ(f.rgba.size(), std::size_t(WIDTH) * HEIGHT * 4);
        EXPECT_TRUE(_gl->Save(screenshot + ".png"));
        return f;
    }

    // Texels deep inside a sprite's shape (full mask alpha within `inset`) where the motif is
    // flat, so filtering cannot move the expected colour.
    std::vector<std::pair<int, int>> FlatInteriorTexels(const engine::Sprite& s, const std::string& cell, int inset, int count)
    {
        Image mask{&Pixels(*s.GetTexture())};
        Image motif{&Pixels(*_motif)};
        const auto [px, py] = _configs.at(cell);
        std::vector<std::pair<int, int>> found;
        const int rx = int(s.Rect().X), ry = int(s.Rect().Y);
        for (int ty = inset; ty < int(s.Rect().Height) - inset && int(found.size()) < count; ty += 7) {
            for (int tx = inset; tx < int(s.Rect().Width) - inset && int(found.size()) < count; tx += 7) {
                bool full = true;
                for (int d = -inset; d <= inset && full; d += 2)
                    full = mask.Alpha(rx + tx + d, ry + ty) == 255 && mask.Alpha(rx + tx, ry + ty + d) == 255 &&
                           mask.Alpha(rx + tx + d, ry + ty + d) == 255 && mask.Alpha(rx + tx + d, ry + ty - d) == 255;
                if (!full) continue;
                const int mx = (px + tx) * _motif->Width() / _punchWidth;
                const int my = (py + ty) * _motif->Height() / _punchHeight;
                if (motif.Uniform(mx, my, 4, 1)) found.emplace_back(tx, ty);
            }
        }
        return found;
    }

    Rgb MotifAt(const std::string& cell, int tx, int ty)
    {
        const auto [px, py] = _configs.at(cell);
        Image motif{&Pixels(*_motif)};
        return motif.Colour((px + tx) * _motif->Width() / _punchWidth, (py + ty) * _motif->Height() / _punchHeight);
    }

    // Texels just inside the shape's edge: opaque, with a transparent texel two steps away.
    std::vector<std::pair<int, int>> EdgeTexels(const engine::Sprite& s, int count)
    {
        Image mask{&Pixels(*s.GetTexture())};
        const int rx = int(s.Rect().X), ry = int(s.Rect().Y);
        std::vector<std::pair<int, int>> found;
        for (int ty = 12; ty < int(s.Rect().Height) - 12 && int(found.size()) < count; ty += 5) {
            for (int tx = 1; tx < int(s.Rect().Width) - 3; ++tx) {
                // The first opaque texel of the row, on a stretch of edge that runs roughly upright.
                if (mask.Alpha(rx + tx, ry + ty) != 255) continue;
                if (mask.Alpha(rx + tx - 2, ry + ty) == 0 && mask.Alpha(rx + tx + 1, ry + ty - 3) == 255 &&
                    mask.Alpha(rx + tx + 1, ry + ty + 3) == 255 && mask.Alpha(rx + tx + 6, ry + ty) == 255) {
                    found.emplace_back(tx, ty);
                    break;
                }
            }
        }
        return found;
    }

    void CheckPiece(const std::string& screenshot)
{
    const Vector2 at{-2.0f, 0.5f};
    AddPiece("2x1", at, 10);
    const Frame f = Render(screenshot);
    const auto& sprite = SpriteNamed("2x1");
    // The punch's masks are white at every opacity: kept as their alpha alone, read as all four
    // channels (a mask read as red only would fill the whole rectangle checked below).
    EXPECT_TRUE(_gl->Renderer().OneChannel(sprite.GetTexture()->GpuHandle()));
    EXPECT_FALSE(_gl->Renderer().OneChannel(_motif->GpuHandle()));

    const auto interior = FlatInteriorTexels(sprite, "2x1", 12, 12);
    ASSERT_GE(interior.size(), 4u);
    for (auto [tx, ty] : interior) {
        auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
        EXPECT_TRUE(Near(f.At(sx, sy), MotifAt("2x1", tx, ty), 2)) << "texel " << tx << "," << ty;
    }
    // Outside the shape, inside the sprite's rectangle: the background.
    Image mask{&Pixels(*sprite.GetTexture())};
    int outside = 0;
    for (int ty = 0; ty < int(sprite.Rect().Height); ty += 3) {
        for (int tx = 0; tx < int(sprite.Rect().Width); tx += 3) {
            bool clear = true;
            for (int dy = -6; dy <= 6 && clear; ++dy)
                for (int dx = -6; dx <= 6 && clear; ++dx)
                    clear = mask.Alpha(int(sprite.Rect().X) + tx + dx, int(sprite.Rect().Y) + ty + dy) == 0 ||
                            tx + dx < 0 || ty + dy < 0 || tx + dx >= int(sprite.Rect().Width) ||
                            ty + dy >= int(sprite.Rect().Height);
            if (!clear) continue;
            auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
            EXPECT_TRUE(Near(f.At(sx, sy), ToRgb(BACKGROUND), 1)) << "texel " << tx << "," << ty;
            ++outside;
        }
    }
    EXPECT_GT(outside, 10);
}


    void CheckSpritesAndText(const std::string& screenshot)
{
    // A white texture drawn twice: opaque orange, and half-transparent blue over the background.
    engine::ImageData white;
    white.Width = white.Height = 16;
    white.Pixels.assign(16 * 16 * 4, 255);
    auto texture = std::make_shared<engine::Texture>("white", std::move(white));
    // 16 texels over 64 screen pixels.
    engine::Sprite sprite("white", texture, {0, 0, 16, 16}, {0.5f, 0.5f}, PPU / 4.0f);
    struct Tinted {
        Vector2 at;
        Color tint;
    };
    const Tinted tinted[] = {{{-4.5f, -3.2f}, {1.0f, 0.5f, 0.0f, 1.0f}}, {{-3.0f, -3.2f}, {0.0f, 0.0f, 1.0f, 0.5f}}};
    for (const Tinted& t : tinted) {
        auto& object = Scene().CreateObject("tinted");
        object.Transform().SetPosition(Vector3(t.at));
        auto& r = object.AddComponent<engine::SpriteRenderer>();
        r.SetSprite(sprite);
        r.SetColor(t.tint);
    }

    struct Line {
        std::string text;
        std::string language;
        Vector2 topLeft;
    };
    const Line lines[] = {{"Hello Lurvanetto", "en", {40, 560}},
                          {"Привет, пазл", "ru", {40, 500}},
                          {"ジグソー 拼图 퍼즐", "ja", {40, 440}}};
    std::vector<engine::TextLayoutResult> layouts;
    for (const Line& l : lines) {
        engine::TextStyle style;
        style.FontSize = 36.0f;
        style.Language = l.language;
        layouts.push_back(engine::TextLayout::Layout(l.text, style));
        ASSERT_FALSE(layouts.back().Glyphs.empty()) << l.text;
    }
    _render->AddOverlay([&](engine::DrawList& list) {
        for (std::size_t i = 0; i < layouts.size(); ++i)
            engine::AppendTextQuads(list, layouts[i], lines[i].topLeft, Color::White());
    });

    const Frame f = Render(screenshot);

    for (const Tinted& t : tinted) {
        const int cx = WIDTH / 2 + int(std::lround(t.at.x * PPU));
        const int cy = HEIGHT / 2 + int(std::lround(t.at.y * PPU));
        const Rgb expected = Blend(ToRgb(t.tint), t.tint.a, ToRgb(BACKGROUND));
        for (auto [dx, dy] : {std::pair{0, 0}, {-20, 15}, {20, -20}})
            EXPECT_TRUE(Near(f.At(cx + dx, cy + dy), expected, 2)) << t.at.x;
    }

    // Each line draws white ink inside its own box; a margin around the box stays background.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        const Vector2 tl = lines[i].topLeft;
        const Vector2 size = layouts[i].Size;
        int ink = 0;
        for (int y = int(tl.y - size.y) - 10; y <= int(tl.y) + 10; ++y) {
            for (int x = int(tl.x) - 10; x <= int(tl.x + size.x) + 10; ++x) {
                const Rgb p = f.At(x, y);
                const float out = std::max({tl.x - float(x), float(x) - (tl.x + size.x), float(y) - tl.y, (tl.y - size.y) - float(y)});
                if (out <= 0.0f && p.r > 200 && p.g > 200 && p.b > 200) ++ink;
                if (out > 4.0f) {
                    EXPECT_TRUE(Near(p, ToRgb(BACKGROUND), 1)) << x << "," << y;
                }
            }
        }
        // Glyph strokes of 36 px text: hundreds of solid pixels per line.
        EXPECT_GT(ink, 400);

        // Each glyph shows exactly its coverage from the atlas: quads sit on whole pixels at the
        // size the glyphs were rasterised, so every pixel reads one texel.
        std::map<std::pair<int, int>, int> covered;
        for (const auto& g : layouts[i].Glyphs) {
            const int x0 = int(std::lround(tl.x + g.Position.x));
            const int top = int(std::lround(tl.y + g.Position.y));
            for (int r = 0; r < int(g.Size.y); ++r)
                for (int c = 0; c < int(g.Size.x); ++c) ++covered[{x0 + c, top - 1 - r}];
        }
        int compared = 0;
        for (const auto& g : layouts[i].Glyphs) {
            const engine::ImageData& page = g.Page->Image();
            const int x0 = int(std::lround(tl.x + g.Position.x));
            const int top = int(std::lround(tl.y + g.Position.y));
            const int u = int(std::lround(g.Uv.U0 * float(page.Width)));
            const int v = int(std::lround(g.Uv.V0 * float(page.Height)));
            for (int r = 0; r < int(g.Size.y); ++r) {
                for (int c = 0; c < int(g.Size.x); ++c) {
                    if (covered[{x0 + c, top - 1 - r}] != 1) continue; // overlapping neighbours
                    const float a = float(page.Pixels[(std::size_t(v + r) * std::size_t(page.Width) + std::size_t(u + c)) * 4 + 3]) / 255.0f;
                    const Rgb expected = Blend({255, 255, 255}, a, ToRgb(BACKGROUND));
                    ASSERT_TRUE(Near(f.At(x0 + c, top - 1 - r), expected, 2)) << "glyph pixel " << c << "," << r;
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 1000);
    }
    // Three text lines share one atlas page, the two sprites one texture: a few calls in all.
    EXPECT_LE(_gl->Renderer().LastFrameStats().drawCalls, 3);
}


    std::unique_ptr<e2e::GlWorld> _gl;
    std::unique_ptr<engine::RenderSystem> _render;
    std::vector<engine::Sprite> _sprites;
    std::map<std::string, std::pair<int, int>> _configs;
    std::shared_ptr<engine::Texture> _motif;
    std::map<const engine::Texture*, engine::ImageData> _pixels;
    int _punchWidth = 0;
    int _punchHeight = 0;
};

TEST_F(GlRenderTest, PieceShowsItsPartOfTheMotifInsideItsShape) { CheckPiece("e2e-render-piece"); }

TEST_F(GlRenderTest, HighlightRimFollowsTheRenderingState)
{
    const Vector2 at{0.0f, 0.0f};
    auto& piece = AddPiece("3x2", at, 10);
    const auto& sprite = SpriteNamed("3x2");
    const auto edges = EdgeTexels(sprite, 8);
    ASSERT_GE(edges.size(), 4u);

    // Idle: a half-transparent black rim; held: the blue of a held piece; finished: none.
    struct State {
        const char* name;
        Color highlight;
        Color inner;
        float threshold;
    };
    const State states[] = {{"idle", {0, 0, 0, 0.5f}, {1, 1, 1, 0.2f}, 0.0f},
                            {"held", {0.07f, 0.57f, 0.85f, 1.0f}, {1, 1, 1, 0.2f}, 0.0f},
                            {"finished", {0, 0, 0, 0}, {1, 1, 1, 0}, 0.5f}};
    std::vector<Frame> frames;
    for (const State& s : states) {
        piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, s.highlight);
        piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, s.inner);
        piece.GetMaterial().SetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD, s.threshold);
        frames.push_back(Render(std::string("e2e-render-state-") + s.name));
    }
    for (auto [tx, ty] : edges) {
        auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
        const Rgb idle = frames[0].At(sx, sy);
        const Rgb held = frames[1].At(sx, sy);
        const Rgb finished = frames[2].At(sx, sy);
        SCOPED_TRACE("texel " + std::to_string(tx) + "," + std::to_string(ty));
        // The rim covers the pixel right inside the edge almost fully.
        EXPECT_TRUE(Near(held, ToRgb({0.07f, 0.57f, 0.85f}), 24));
        EXPECT_LE(idle.r, finished.r * 0.62 + 3);
        EXPECT_LE(idle.g, finished.g * 0.62 + 3);
        EXPECT_LE(idle.b, finished.b * 0.62 + 3);
    }
    // Deep inside nothing of the rim shows.
    for (auto [tx, ty] : FlatInteriorTexels(sprite, "3x2", 14, 6)) {
        auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
        EXPECT_TRUE(Near(frames[0].At(sx, sy), frames[2].At(sx, sy), 1));
        EXPECT_TRUE(Near(frames[1].At(sx, sy), frames[2].At(sx, sy), 1));
    }
}

// Resting pieces are drawn once into a cached layer while a held piece moves over them. The
// frames must be the pixels of a frame drawn whole, also right after a resting piece changes
// (a snap moves it, a state change recolours it): a stale layer would still show it as before.
TEST_F(GlRenderTest, TheCachedLayerShowsWhatAWholeFrameShows)
{
    auto& resting = AddPiece("1x1", {-2.0f, 0.5f}, 10);
    AddPiece("2x2", {1.5f, -1.0f}, 11);
    auto& held = AddPiece("3x2", {0.0f, 0.0f}, 20);
    gl::GlRenderer& renderer = _gl->Renderer();
    int step = 0;
    auto moveHeld = [&] {
        ++step;
        held.Owner().Transform().SetPosition({0.05f * float(step), -0.03f * float(step), 0.0f});
    };
    // The same frame drawn whole, after the one drawn through the layer.
    auto expectSameAsWhole = [&](const std::string& what) {
        const std::vector<std::uint8_t> layered = Render("e2e-render-layer-" + what).rgba;
        renderer.SetLayerEnabled(false);
        const std::vector<std::uint8_t> whole = Render("e2e-render-layer-" + what + "-whole").rgba;
        renderer.SetLayerEnabled(true);
        // Within a step of rounding: the screen's buffer and the layer may blend through
        // different pixel formats.
        std::size_t off = 0, first = 0;
        for (std::size_t i = 0; i < std::min(layered.size(), whole.size()); ++i)
            if (std::abs(int(layered[i]) - int(whole[i])) > 2 && off++ == 0) first = i;
        EXPECT_EQ(off, 0u) << what << ": the layered frame differs from the whole one, first at byte " << first << " ("
                           << int(layered[first]) << " against " << int(whole[first]) << ")";
    };
    auto dragAWhile = [&] {
        for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
            moveHeld();
            Render("e2e-render-layer-drag");
        }
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
    };
    // Two small pieces alone cost less to draw than copying a layer of the whole screen.
    dragAWhile();
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 0) << "small resting pieces are drawn each frame";
    // Under a picture as large as the screen they come from the layer.
    AddPreview();
    dragAWhile();
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 3) << "the preview and the two resting pieces come from the layer";
    EXPECT_FALSE(renderer.LastFrameStats().layerDrawn) << "and it was not drawn again";
    expectSameAsWhole("dragging");

    // A small change of the layer's pieces is drawn again where it lies (patched); a new clear
    // colour draws the layer anew.
    const struct {
        const char* what;
        std::function<void()> change;
        bool patched;
    } changes[] = {
        {"snapped", [&] { resting.Owner().Transform().SetPosition({-1.013f, 1.007f, 0.0f}); }, true},
        {"recoloured", [&] { resting.GetMaterial().SetColor("_HighlightColor", {0.07f, 0.57f, 0.85f, 1.0f}); }, true},
        {"lifted", [&] { resting.SetSortingOrder(30); }, true},
        {"laid down", [&] { resting.SetSortingOrder(5); }, true},
        {"background", [&] { engine::Camera::Main()->SetBackgroundColor({0.9f, 0.8f, 0.1f, 1.0f}); }, false},
    };
    for (const auto& c : changes) {
        for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
            moveHeld();
            _gl->Engine().Frame(1.0 / 60.0);
        }
        c.change();
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
        EXPECT_EQ(renderer.LastFrameStats().layerPatched, c.patched) << c.what;
        moveHeld();
        expectSameAsWhole(c.what);
    }

    // A texture that nothing drawn uses comes and goes (a picture for a screen not shown): the
    // layer stays as it is.
    for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
    }
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    engine::TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.rgba = pixels.data();
    const engine::TextureId unused = renderer.CreateTexture(desc);
    moveHeld();
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_GT(renderer.LastFrameStats().layerQuads, 0);
    EXPECT_FALSE(renderer.LastFrameStats().layerDrawn) << "a new texture no layer quad uses";
    renderer.DestroyTexture(unused);
    moveHeld();
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_FALSE(renderer.LastFrameStats().layerDrawn) << "a freed texture no layer quad used";
    moveHeld();
    expectSameAsWhole("unused texture");
    engine::Camera::Main()->SetBackgroundColor(BACKGROUND);

    // Pieces that settle together join the layer together, in one change of it.
    resting.SetSortingOrder(10);
    held.SetSortingOrder(5); // under the resting pieces, which are drawn after it each frame
    for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
    }
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 1) << "the preview alone lies under the moving piece";
    held.SetSortingOrder(20);
    int layerChanges = 0;
    for (std::size_t i = 0; i < 2 * gl::GlRenderer::LAYER_STABLE_FRAMES; ++i) {
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
        const gl::GlRenderer::FrameStats& stats = renderer.LastFrameStats();
        layerChanges += stats.layerPatched || stats.layerDrawn ? 1 : 0;
    }
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 3);
    EXPECT_EQ(layerChanges, 1) << "both resting pieces joined the layer at once";

    // With only a hint moving over everything, a button over the board rests in the layer too; a
    // piece lifted from under it (to between the board and the button) leaves the layer with
    // the button, and the pieces under the lifted one stay in it. (A small piece in a corner
    // stands for the button, a piece on top for the hint.)
    AddPiece("2x1", {2.6f, 1.8f}, 100).Owner().Transform().SetLocalScale({0.4f, 0.4f, 1.0f});
    auto& hint = AddPiece("2x2", {-1.0f, -1.0f}, 200);
    auto moveHint = [&] {
        ++step;
        hint.Owner().Transform().SetPosition({-0.04f * float(step % 10), -1.0f, 0.0f});
    };
    held.SetSortingOrder(4); // the piece to lift: under the others so far
    for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
        moveHint();
        _gl->Engine().Frame(1.0 / 60.0);
    }
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 5) << "the preview, three pieces and the button";
    held.SetSortingOrder(50);
    moveHeld();
    moveHint();
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_TRUE(renderer.LastFrameStats().layerPatched);
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 3) << "the preview and the two pieces that stayed";
    moveHeld();
    expectSameAsWhole("lifted under a button");

    // A still screen puts what it shows into the layer: the next change (a hint appearing over
    // a board that came to rest) copies all of it from there at once.
    // (The board: the pieces over one that moved until now, more than a patch takes.)
    hint.SetEnabled(false);
    for (const char* cell : {"1x1", "2x2", "2x1"}) AddPiece(cell, {-2.6f, -1.8f}, 60);
    held.SetSortingOrder(4);
    for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
        moveHeld();
        _gl->Engine().Frame(1.0 / 60.0);
    }
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 1) << "the preview under the moving piece";
    for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES; ++i) renderer.StillFrame();
    hint.SetEnabled(true);
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_EQ(renderer.LastFrameStats().layerQuads, 8) << "all but the hint";
    EXPECT_FALSE(renderer.LastFrameStats().layerDrawn || renderer.LastFrameStats().layerPatched);
    moveHint();
    expectSameAsWhole("settled while still");
}

// A window whose back buffer still holds a frame drawn a few frames ago (a kept or aged buffer):
// the renderer draws only what changed since into it. Here the frames go into offscreen
// buffers in turn, as a swap chain of one or two buffers does, each followed by the same frame
// drawn whole into a buffer of its own to compare with: a buffer of the chain is thus two or
// four frames old when drawn again.
class GlKeptBufferRenderTest : public GlRenderTest {
protected:
    gl::GlRenderer::Options RendererOptions() const override
    {
        gl::GlRenderer::Options options;
        options.targetAge = [this] { return _age; };
        return options;
    }

    // An offscreen colour buffer of the screen's size.
    struct Target {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        Target()
        {
            gl::Api& f = gl::Functions();
            f.GenTextures(1, &texture);
            f.BindTexture(gl::TEXTURE_2D, texture);
            f.TexImage2D(gl::TEXTURE_2D, 0, gl::GLint(gl::RGBA8), WIDTH, HEIGHT, 0, gl::RGBA, gl::UNSIGNED_BYTE, nullptr);
            f.BindTexture(gl::TEXTURE_2D, 0);
            f.GenFramebuffers(1, &framebuffer);
            f.BindFramebuffer(gl::FRAMEBUFFER, framebuffer);
            f.FramebufferTexture2D(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, texture, 0);
        }
        ~Target()
        {
            gl::Functions().DeleteFramebuffers(1, &framebuffer);
            gl::Functions().DeleteTextures(1, &texture);
        }
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
    };

    std::vector<std::uint8_t> FrameInto(const Target& target, int age)
    {
        gl::Functions().BindFramebuffer(gl::FRAMEBUFFER, target.framebuffer);
        _age = age;
        _gl->Engine().Frame(1.0 / 60.0);
        return _gl->Pixels();
    }

    int _age = 0;
};

// The picture with every colour turned to its opposite.
engine::ImageData Inverted(engine::ImageData image)
{
    for (std::size_t i = 0; i < image.Pixels.size(); ++i)
        if (i % 4 != 3) image.Pixels[i] = std::uint8_t(255 - image.Pixels[i]);
    return image;
}

TEST_F(GlKeptBufferRenderTest, AFrameDrawnOnlyWhereItChangedShowsWhatAWholeFrameShows)
{
    auto& resting = AddPiece("1x1", {-2.0f, 0.5f}, 10);
    AddPiece("2x2", {1.5f, -1.0f}, 11);
    auto& held = AddPiece("3x2", {0.0f, 0.0f}, 20);
    gl::GlRenderer& renderer = _gl->Renderer();
    int step = 0;
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    engine::TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.rgba = pixels.data();
    engine::TextureId unused = 0;
    const struct {
        const char* what;
        std::function<void()> change;
        bool partial; // whether the frame after it is drawn only where it changed
    } changes[] = {
        {"dragged", [] {}, true},
        {"snapped", [&] { resting.Owner().Transform().SetPosition({-1.013f, 1.007f, 0.0f}); }, true},
        {"recoloured", [&] { resting.GetMaterial().SetColor("_HighlightColor", {0.07f, 0.57f, 0.85f, 1.0f}); }, true},
        {"lifted", [&] { resting.SetSortingOrder(30); }, true},
        {"laid down", [&] { resting.SetSortingOrder(5); }, true},
        {"hidden", [&] { resting.SetEnabled(false); }, true},
        // A texture no quad uses, made and freed: nothing drawn changes.
        {"unused texture made", [&] { unused = renderer.CreateTexture(desc); }, true},
        {"unused texture freed", [&] { renderer.DestroyTexture(unused); }, true},
        // A texture's pixels made again (its name may come back).
        {"motif repainted", [&] { _motif->SetImage(Inverted(Pixels(*_motif))); }, true},
        // Last: the frames after it are drawn whole until every buffer has been drawn since.
        {"background", [&] { engine::Camera::Main()->SetBackgroundColor({0.9f, 0.8f, 0.1f, 1.0f}); }, false},
    };
    for (int buffers : {1, 2}) {
        std::vector<std::unique_ptr<Target>> chain;
        for (int b = 0; b < buffers; ++b) chain.push_back(std::make_unique<Target>());
        const Target whole;
        int frame = 0;
        auto check = [&](const std::string& what, bool partial) {
            const Target& target = *chain[std::size_t(frame % buffers)];
            const int age = frame >= buffers ? 2 * buffers : 0;
            ++frame;
            const std::vector<std::uint8_t> kept = FrameInto(target, age);
            const gl::GlRenderer::FrameStats stats = renderer.LastFrameStats();
            const std::vector<std::uint8_t> drawn = FrameInto(whole, 0);
            if (age == 0) return;
            const std::string where = what + " (" + std::to_string(buffers) + " buffers)";
            EXPECT_EQ(stats.partial, partial) << where;
            if (partial) {
                EXPECT_LT(stats.pixelsDrawn, WIDTH * HEIGHT / 2) << where;
            }
            std::size_t off = 0, first = 0;
            for (std::size_t i = 0; i < std::min(kept.size(), drawn.size()); ++i)
                if (kept[i] != drawn[i] && off++ == 0) first = i;
            EXPECT_EQ(off, 0u) << where << ": differs from the frame drawn whole, first at pixel " << first / 4;
        };
        for (const auto& c : changes) {
            for (std::size_t i = 0; i < gl::GlRenderer::LAYER_STABLE_FRAMES + 2; ++i) {
                ++step;
                held.Owner().Transform().SetPosition({0.05f * float(step % 20), -0.03f * float(step % 20), 0.0f});
                check("dragging before " + std::string(c.what), true);
            }
            c.change();
            check(c.what, c.partial);
        }
        resting.SetEnabled(true);
        resting.SetSortingOrder(10);
        engine::Camera::Main()->SetBackgroundColor(BACKGROUND);
    }
}

// A lost GPU (the render-device reset): every texture comes back from its file or its pixels
// and the frame looks as before; where the context survived (the desktop), the old copies are
// freed rather than kept beside the new ones.
TEST_F(GlRenderTest, AfterARenderResetEveryTextureIsBackOnceAndTheFrameIsTheSame)
{
    AddPiece("2x1", {-2.0f, 0.5f}, 10);
    AddPiece("3x2", {1.5f, -1.0f}, 11);
    // A glyph page: its pixels have no file to come from and stay on the CPU side.
    engine::TextStyle style;
    style.FontSize = 36.0f;
    const engine::TextLayoutResult text = engine::TextLayout::Layout("Lurvanetto", style);
    ASSERT_FALSE(text.Glyphs.empty());
    _render->AddOverlay([&](engine::DrawList& list) { engine::AppendTextQuads(list, text, {40, 560}, Color::White()); });
    const Frame before = Render("e2e-render-reset-before");
    const std::size_t textures = _gl->Renderer().TextureCount();
    ASSERT_GE(textures, 2u);
    EXPECT_TRUE(SpriteNamed("2x1").GetTexture()->Image().Pixels.empty()) << "the CPU copy went after the upload";
    EXPECT_TRUE(_motif->Image().Pixels.empty());

    for (int reset = 0; reset < 2; ++reset) {
        _render->ReuploadAllTextures();
        const Frame after = Render("e2e-render-reset-after");
        EXPECT_EQ(_gl->Renderer().TextureCount(), textures) << "reset " << reset;
        EXPECT_EQ(after.rgba, before.rgba) << "reset " << reset;
    }
}

// The pieces' edges (rim, band, shadow) come from a bake made once, not from reading the mask
// around every pixel each frame; the frames look like the ones that read it, at 1:1 and
// minified, and a new zoom is baked once the pieces rest at it.
TEST_F(GlRenderTest, BakedEdgesLookLikeEdgesFoundPerPixel)
{
    gl::GlRenderer& renderer = _gl->Renderer();
    auto& idle = AddPiece("1x1", {-2.0f, 0.5f}, 10);
    idle.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.0f, 0.0f, 0.0f, 0.5f});
    idle.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, {1.0f, 1.0f, 1.0f, 0.2f});
    auto& held = AddPiece("3x2", {1.0f, -0.5f}, 20);
    held.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.07f, 0.57f, 0.85f, 1.0f});
    held.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, {1.0f, 1.0f, 1.0f, 0.2f});
    AddShadow(held, {0.2f, 0.2f, 0.2f, 0.6f});
    // Filtering a bake blends neighbouring texels' edges where the per-pixel search reads the
    // mask at the pixel itself: a few steps on the rim's inner edge (more where the mask is read
    // minified, between mip levels), invisible side by side.
    auto compare = [&](const std::string& what, int mostOff, std::size_t shareOff) {
        renderer.SetLayerEnabled(false);
        const std::vector<std::uint8_t> baked = Render("e2e-render-bake-" + what).rgba;
        ASSERT_TRUE(renderer.DrawnBaked(held.GetSprite()->GetTexture()->GpuHandle())) << what;
        renderer.SetBakingEnabled(false);
        const std::vector<std::uint8_t> live = Render("e2e-render-bake-" + what + "-per-pixel").rgba;
        renderer.SetBakingEnabled(true);
        renderer.SetLayerEnabled(true);
        int most = 0;
        std::size_t visible = 0;
        for (std::size_t i = 0; i < baked.size(); ++i) {
            const int d = std::abs(int(baked[i]) - int(live[i]));
            most = std::max(most, d);
            if (d > 6) ++visible;
        }
        EXPECT_LE(most, mostOff) << what;
        EXPECT_LE(visible, baked.size() / shareOff) << what;
    };
    compare("1to1", 24, 2000);
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_EQ(renderer.LastFrameStats().piecesBaked, 0) << "baked once";

    // Zoomed out: the masks are read minified, through their mip levels.
    engine::Camera::Main()->SetOrthographicSize(float(HEIGHT) / 2.0f / PPU * 1.7f);
    int baked = 0;
    for (int i = 0; i < gl::GlRenderer::REBAKE_STEADY_FRAMES + 1; ++i) {
        _gl->Engine().Frame(1.0 / 60.0);
        baked += renderer.LastFrameStats().piecesBaked;
    }
    EXPECT_EQ(baked, 2) << "both pieces baked again for the new zoom, once";
    EXPECT_TRUE(renderer.HasMipmaps(held.GetSprite()->GetTexture()->GpuHandle()));
    compare("minified", 48, 300);
}

// A bake no piece shows edges from (every piece finished) gives its memory back after a while;
// edges shown again are baked again and look as before.
TEST_F(GlRenderTest, AnUnusedBakeIsFreedAndMadeAgainWhenEdgesShowAgain)
{
    gl::GlRenderer& renderer = _gl->Renderer();
    auto& piece = AddPiece("3x2", {1.0f, -0.5f}, 20);
    const Color rim{0.07f, 0.57f, 0.85f, 1.0f};
    const Color band{1.0f, 1.0f, 1.0f, 0.2f};
    piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, rim);
    piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, band);
    renderer.SetLayerEnabled(false);
    const std::vector<std::uint8_t> first = Render("e2e-render-bake-freed-before").rgba;
    ASSERT_EQ(renderer.BakeCount(), 1u);

    // Finished: no rim, no band.
    piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.0f, 0.0f, 0.0f, 0.0f});
    piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, {0.0f, 0.0f, 0.0f, 0.0f});
    for (std::uint64_t i = 0; i < gl::GlRenderer::UNUSED_BAKE_FRAMES; ++i) _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_EQ(renderer.BakeCount(), 1u) << "kept through a short pause";
    _gl->Engine().Frame(1.0 / 60.0);
    _gl->Engine().Frame(1.0 / 60.0);
    EXPECT_EQ(renderer.BakeCount(), 0u);

    piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, rim);
    piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, band);
    EXPECT_EQ(Render("e2e-render-bake-freed-after").rgba, first);
    EXPECT_EQ(renderer.BakeCount(), 1u);
    EXPECT_TRUE(renderer.DrawnBaked(piece.GetSprite()->GetTexture()->GpuHandle()));
}

// A zoom in progress (the celebration's close-up, the start's zoom out) and rims fading in or out
// keep the bake the pieces have: baking costs far more than a frame, so the edges are baked again
// only once the camera and the rims have come to rest.
TEST_F(GlRenderTest, EdgesAreBakedAgainOnlyOnceTheZoomAndTheRimsRest)
{
    gl::GlRenderer& renderer = _gl->Renderer();
    auto& piece = AddPiece("3x2", {1.0f, -0.5f}, 20);
    piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.07f, 0.57f, 0.85f, 1.0f});
    Render("e2e-render-rebake-start");
    ASSERT_TRUE(renderer.DrawnBaked(piece.GetSprite()->GetTexture()->GpuHandle()));
    auto bakedOver = [&](int frames, const std::function<void(int)>& step) {
        int baked = 0;
        for (int i = 0; i < frames; ++i) {
            step(i);
            _gl->Engine().Frame(1.0 / 60.0);
            baked += renderer.LastFrameStats().piecesBaked;
        }
        return baked;
    };
    engine::Camera& camera = *engine::Camera::Main();
    const float size = camera.OrthographicSize();
    // A slow zoom: a few tenths of a percent a frame, 30 % in all.
    EXPECT_EQ(bakedOver(90, [&](int i) { camera.SetOrthographicSize(size * (1.0f + 0.3f * float(i + 1) / 90.0f)); }), 0)
        << "no bake while the camera moves";
    // The rims fade out at the new zoom.
    EXPECT_EQ(bakedOver(30, [&](int i) {
        piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.07f, 0.57f, 0.85f, 1.0f - float(i) / 60.0f});
    }), 0) << "no bake while the rims fade";
    EXPECT_TRUE(renderer.BakeDue()) << "frames that look the same are wanted until the bake is made";
    EXPECT_EQ(bakedOver(gl::GlRenderer::REBAKE_STEADY_FRAMES, [](int) {}), 1) << "baked once at rest";
    EXPECT_FALSE(renderer.BakeDue());
    EXPECT_EQ(bakedOver(30, [](int) {}), 0) << "and not again";
}

// Where each look of the board (a finished piece, one with its rim, a shadow, the preview) has a
// program of its own, the frame is the one the shared program draws, with baked edges and with
// edges found per pixel.
TEST_F(GlRenderTest, EachLookDrawnByItsOwnProgramLooksAsWithTheSharedOne)
{
    gl::GlRenderer& renderer = _gl->Renderer();
    AddPreview();
    auto& finished = AddPiece("1x1", {-2.0f, 0.5f}, 10);
    finished.GetMaterial().SetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD, 0.5f);
    auto& idle = AddPiece("2x2", {-0.5f, -1.0f}, 11);
    idle.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.0f, 0.0f, 0.0f, 0.5f});
    idle.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, {1.0f, 1.0f, 1.0f, 0.2f});
    auto& held = AddPiece("3x2", {1.5f, 0.5f}, 20);
    held.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, {0.07f, 0.57f, 0.85f, 1.0f});
    AddShadow(held, {0.2f, 0.2f, 0.2f, 0.6f});
    renderer.SetLayerEnabled(false);
    for (const bool baking : {true, false}) {
        const std::string what = baking ? "baked" : "per-pixel";
        renderer.SetBakingEnabled(baking);
        renderer.SetProgramPerLook(true);
        ASSERT_TRUE(renderer.ProgramPerLook());
        const std::vector<std::uint8_t> apart = Render("e2e-render-looks-" + what).rgba;
        for (const gl::Batch& b : renderer.LastBatches().Batches()) {
            if (b.program == gl::ProgramKind::Board) {
                EXPECT_NE(b.look, gl::BoardLook::Shared) << what;
            }
        }
        renderer.SetProgramPerLook(false);
        const std::vector<std::uint8_t> shared = Render("e2e-render-looks-" + what + "-shared").rgba;
        std::size_t off = 0;
        for (std::size_t i = 0; i < apart.size(); ++i) off += std::abs(int(apart[i]) - int(shared[i])) > 1 ? 1 : 0;
        EXPECT_EQ(off, 0u) << what;
    }
}

// Mip levels cost memory (a third more) and a trilinear read per pixel; they are made (once) only
// for a picture some quad draws clearly smaller than its texels (more than half as many texels
// again as pixels), counting its mip-map bias.
TEST_F(GlRenderTest, MipLevelsAreMadeOnlyForTexturesDrawnMinified)
{
    const struct {
        const char* name;
        float size;  // on screen, in pixels, of the 64-texel side
        float bias;
        bool minified;
    } cases[] = {
        {"pixel for pixel", 64.0f, 0.0f, false},
        {"magnified", 128.0f, 0.0f, false},
        {"a little smaller", 56.0f, 0.0f, false},
        {"at two thirds", 40.0f, 0.0f, true},
        {"halved", 32.0f, 0.0f, true},
        {"pixel for pixel with a bias", 64.0f, 1.0f, true},
        {"magnified past its bias", 128.0f, 0.5f, false},
    };
    std::vector<std::shared_ptr<engine::Texture>> textures;
    float x = -5.0f;
    for (const auto& c : cases) {
        engine::ImageData image;
        image.Width = image.Height = 64;
        image.Pixels.assign(64 * 64 * 4, 180);
        auto texture = std::make_shared<engine::Texture>(c.name, image);
        texture->SetMipMapBias(c.bias);
        auto& object = Scene().CreateObject(c.name);
        object.Transform().SetPosition({x, 0.0f, 0.0f});
        x += 1.6f;
        // The sprite is 64 texels at 64 pixels a unit; the camera shows PPU pixels a unit.
        const float scale = c.size / PPU;
        object.Transform().SetLocalScale({scale, scale, 1.0f});
        object.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::WholeTexture(c.name, texture, 64.0f));
        textures.push_back(texture);
    }
    Render("e2e-render-mipmaps");
    EXPECT_EQ(_gl->Renderer().LastFrameStats().mipmapsMade, 3);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(_gl->Renderer().HasMipmaps(textures[i]->GpuHandle()), cases[i].minified) << cases[i].name;
    }
    Render("e2e-render-mipmaps");
    EXPECT_EQ(_gl->Renderer().LastFrameStats().mipmapsMade, 0) << "made once";
}

// A still frame before any mip levels exist warms the driver's mip-making on a picture of its
// own: the next frames look as before, and a picture drawn minified still gets its own levels.
TEST_F(GlRenderTest, AStillFrameWarmsMipMakingWithoutChangingWhatIsDrawn)
{
    // Squares of 8 texels in two colours: each square keeps a pure centre at half size.
    engine::ImageData image;
    image.Width = image.Height = 64;
    image.Pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &image.Pixels[(std::size_t(y) * 64 + std::size_t(x)) * 4];
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = light ? 240 : 30;
            p[1] = light ? 200 : 60;
            p[2] = light ? 40 : 160;
            p[3] = 255;
        }
    auto texture = std::make_shared<engine::Texture>("checks", image);
    auto& object = Scene().CreateObject("checks");
    object.Transform().SetLocalScale({64.0f / PPU, 64.0f / PPU, 1.0f});
    object.AddComponent<engine::SpriteRenderer>().SetSprite(engine::Sprite::WholeTexture("checks", texture, 64.0f));
    gl::GlRenderer& renderer = _gl->Renderer();
    const Frame before = Render("e2e-render-still-before");
    ASSERT_EQ(renderer.LastFrameStats().mipmapsMade, 0);

    renderer.StillFrame();
    renderer.SetLayerEnabled(false);
    const Frame after = Render("e2e-render-still-after");
    EXPECT_TRUE(after.rgba == before.rgba) << "a still frame leaves what the next frame draws alone";

    object.Transform().SetLocalScale({32.0f / PPU, 32.0f / PPU, 1.0f});
    const Frame halved = Render("e2e-render-still-halved");
    EXPECT_EQ(renderer.LastFrameStats().mipmapsMade, 1);
    EXPECT_TRUE(renderer.HasMipmaps(texture->GpuHandle()));
    // The 32-pixel square's top-left square (4 pixels at half size) is light, the next dark.
    const int left = WIDTH / 2 - 16, top = HEIGHT / 2 + 16;
    EXPECT_TRUE(Near(halved.At(left + 2, top - 2), Rgb{240, 200, 40}, 3)) << "light square";
    EXPECT_TRUE(Near(halved.At(left + 6, top - 2), Rgb{30, 60, 160}, 3)) << "dark square";
}

TEST_F(GlRenderTest, AlphaCeilingMakesTheSoftEdgeOpaque)
{
    const Vector2 at{0.0f, 0.0f};
    auto& piece = AddPiece("4x2", at, 10);
    const auto& sprite = SpriteNamed("4x2");
    piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, Color::Clear());
    piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, Color::Clear());
    Image mask{&Pixels(*sprite.GetTexture())};
    // Edge texels whose mask alpha is above the threshold but not full.
    std::vector<std::pair<int, int>> soft;
    const int rx = int(sprite.Rect().X), ry = int(sprite.Rect().Y);
    for (int ty = 0; ty < int(sprite.Rect().Height) && soft.size() < 10; ty += 3)
        for (int tx = 0; tx < int(sprite.Rect().Width) && soft.size() < 10; ++tx) {
            const int a = mask.Alpha(rx + tx, ry + ty);
            if (a >= 140 && a <= 215) soft.emplace_back(tx, ty);
        }
    ASSERT_GE(soft.size(), 3u);

    auto renderOver = [&](Color background, float threshold, const char* name) {
        engine::Camera::Main()->SetBackgroundColor(background);
        piece.GetMaterial().SetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD, threshold);
        return Render(name);
    };
    const Frame softDark = renderOver({0, 0, 0, 1}, 0.0f, "e2e-render-ceiling-off-dark");
    const Frame softLight = renderOver({1, 1, 1, 1}, 0.0f, "e2e-render-ceiling-off-light");
    const Frame ceilDark = renderOver({0, 0, 0, 1}, 0.5f, "e2e-render-ceiling-on-dark");
    const Frame ceilLight = renderOver({1, 1, 1, 1}, 0.5f, "e2e-render-ceiling-on-light");
    for (auto [tx, ty] : soft) {
        auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
        SCOPED_TRACE("texel " + std::to_string(tx) + "," + std::to_string(ty));
        // Without the ceiling the background shows through the soft edge; with it, not at all.
        const Rgb d = softDark.At(sx, sy), l = softLight.At(sx, sy);
        EXPECT_GT((l.r - d.r) + (l.g - d.g) + (l.b - d.b), 3 * 20);
        EXPECT_TRUE(Near(ceilDark.At(sx, sy), ceilLight.At(sx, sy), 1));
    }
}

TEST_F(GlRenderTest, ATextureTooLargeForTheDeviceIsRefusedOnceAndNotDrawn)
{
    // Wider than any device allows, one row high.
    engine::ImageData image;
    image.Width = 65536;
    image.Height = 1;
    image.Pixels.assign(std::size_t(image.Width) * 4, 255);
    auto texture = std::make_shared<engine::Texture>("too wide", std::move(image));
    auto& object = Scene().CreateObject("too wide");
    auto& r = object.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::Sprite("too wide", texture, {0, 0, 65536, 1}, {0.5f, 0.5f}, 65536.0f / 2.0f));
    object.Transform().SetLocalScale({1.0f, 100.0f, 1.0f});
    const Frame f = Render("e2e-render-too-large");
    Render("e2e-render-too-large");
    EXPECT_EQ(texture->GpuHandle(), 0u);
    std::size_t refusals = 0;
    for (const auto& e : engine::Log::Entries())
        if (e.Text.find("GlRenderer: a 65536x1 texture is larger") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 1u);
    EXPECT_TRUE(Near(f.At(WIDTH / 2, HEIGHT / 2), ToRgb(BACKGROUND), 1));
    EXPECT_EQ(_gl->Renderer().LastFrameStats().skipped, 1);
}

TEST_F(GlRenderTest, FinishedPiecesJoinWithoutSeams)
{
    // A two-by-two block of pieces in their places of the picture; punch pixel (205, 216), the
    // block's top-left, lands on screen pixel (150, 520).
    const char* cells[] = {"1x1", "2x1", "1x2", "2x2"};
    struct Placed {
        const engine::Sprite* sprite;
        int left, top; // screen pixel of the sprite's top-left corner; rows run downwards from top - 1
    };
    std::vector<Placed> placed;
    for (const char* cell : cells) {
        const engine::Sprite& sprite = SpriteNamed(cell);
        const auto [x, y] = _configs.at(cell);
        const int left = 150 + (x - 205);
        const int top = 520 - (y - 216);
        const Vector2 centre{(float(left) + sprite.Rect().Width / 2 - float(WIDTH) / 2) / PPU,
                             (float(top) - sprite.Rect().Height / 2 - float(HEIGHT) / 2) / PPU};
        auto& piece = AddPiece(cell, centre, 10);
        piece.GetMaterial().SetColor(engine::shaderprops::HIGHLIGHT_COLOR, Color::Clear());
        piece.GetMaterial().SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, Color::Clear());
        piece.GetMaterial().SetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD, 0.5f);
        placed.push_back({&sprite, left, top});
    }
    engine::Camera::Main()->SetBackgroundColor({1, 0, 1, 1});
    const Frame magenta = Render("e2e-render-seams-magenta");
    engine::Camera::Main()->SetBackgroundColor({0, 1, 0, 1});
    const Frame green = Render("e2e-render-seams-green");

    // Seam pixels: covered by the pieces together, but by no piece alone.
    int seams = 0;
    for (int sy = 100; sy < 560; ++sy) {
        for (int sx = 100; sx < 600; ++sx) {
            int sum = 0;
            bool partial = false;
            for (const Placed& p : placed) {
                Image mask{&Pixels(*p.sprite->GetTexture())};
                const int tx = sx - p.left, ty = p.top - 1 - sy;
                if (tx < 0 || ty < 0 || tx >= int(p.sprite->Rect().Width) || ty >= int(p.sprite->Rect().Height)) continue;
                const int a = mask.Alpha(int(p.sprite->Rect().X) + tx, int(p.sprite->Rect().Y) + ty);
                sum += a;
                partial = partial || (a > 0 && a < 255);
            }
            if (!partial || sum < 250) continue;
            ++seams;
            EXPECT_TRUE(Near(magenta.At(sx, sy), green.At(sx, sy), 2)) << "seam pixel " << sx << "," << sy;
        }
    }
    EXPECT_GT(seams, 300);
}

TEST_F(GlRenderTest, ShadowAndPreviewAndCulledMirror)
{
    engine::Material::SetGlobalInt(engine::shaderprops::PUNCH_CULL_MODE, 2);
    engine::SpriteRenderer& preview = AddPreview();
    const engine::Sprite& previewSprite = *preview.GetSprite();
    const float faint = preview.GetMaterial().GetFloat(engine::shaderprops::FAINTNESS);

    // A held piece with its shadow.
    const Vector2 at{2.5f, 1.0f};
    auto& piece = AddPiece("1x1", at, 10);
    auto& shadow = AddShadow(piece, {0.4f, 0.4f, 0.4f, 0.7f});

    // A mirrored piece faces away and is culled.
    auto& mirrored = AddPiece("5x3", {-2.5f, -1.5f}, 11);
    mirrored.Owner().Transform().SetLocalScale({-1.0f, 1.0f, 1.0f});

    const Frame f = Render("e2e-render-board");
    EXPECT_EQ(_gl->Renderer().LastFrameStats().culled, 1);
    // The preview, the pieces and the shadow, from the punch's atlas pages: a call per page at
    // most, or a call per look and page where each look has its own program.
    EXPECT_LE(_gl->Renderer().LastFrameStats().drawCalls, _gl->Renderer().ProgramPerLook() ? 6 : 2);

    // The preview over the background: motif times the faintness.
    Image previewMask{&Pixels(*previewSprite.GetTexture())};
    Image motif{&Pixels(*_motif)};
    int checked = 0;
    for (int sy = 20; sy < 160 && checked < 8; sy += 13) {
        for (int sx = 20; sx < 300 && checked < 8; sx += 17) {
            // Screen to preview texel: the preview is drawn at 1:1 around the screen centre.
            const int tx = sx - WIDTH / 2 + int(previewSprite.Rect().Width) / 2;
            const int ty = (HEIGHT / 2 - sy) + int(previewSprite.Rect().Height) / 2;
            const int px = int(previewSprite.Rect().X) + tx, py = int(previewSprite.Rect().Y) + ty;
            bool full = true;
            for (int d = -2; d <= 2 && full; ++d) full = previewMask.Alpha(px + d, py) == 255 && previewMask.Alpha(px, py + d) == 255;
            const int mx = tx * _motif->Width() / _punchWidth, my = ty * _motif->Height() / _punchHeight;
            if (!full || !motif.Uniform(mx, my, 3, 1)) continue;
            EXPECT_TRUE(Near(f.At(sx, sy), Blend(motif.Colour(mx, my), faint, ToRgb(BACKGROUND)), 2)) << sx << "," << sy;
            ++checked;
        }
    }
    EXPECT_GT(checked, 2);

    // Deep inside the shadow where the piece does not cover it: 70 % of dark grey over what the
    // frame shows there without the shadow.
    shadow.SetShown(false);
    const Frame unshadowed = Render("e2e-render-board-unshadowed");
    shadow.SetShown(true);
    const auto& sprite = SpriteNamed("1x1");
    Image mask{&Pixels(*sprite.GetTexture())};
    const int rx = int(sprite.Rect().X), ry = int(sprite.Rect().Y);
    const int shift = int(std::lround(0.3f * PPU));
    int shadowChecked = 0;
    for (int ty = 10; ty < int(sprite.Rect().Height) - 10 && shadowChecked < 8; ty += 4) {
        for (int tx = 10; tx < int(sprite.Rect().Width) - 10 && shadowChecked < 8; tx += 4) {
            // Shadow texel (tx, ty) lies under piece texel (tx + shift, ty + shift).
            bool deep = true;
            for (int d = -8; d <= 8 && deep; d += 2)
                deep = mask.Alpha(rx + tx + d, ry + ty) == 255 && mask.Alpha(rx + tx, ry + ty + d) == 255;
            bool uncovered = deep;
            for (int d = -3; d <= 3 && uncovered; ++d)
                uncovered = mask.Alpha(rx + tx + shift + d, ry + ty + shift) == 0 &&
                            mask.Alpha(rx + tx + shift, ry + ty + shift + d) == 0;
            if (!uncovered) continue;
            auto [sx, sy] = ScreenOf(sprite, at, tx, ty);
            sx += shift;
            sy -= shift;
            EXPECT_TRUE(Near(f.At(sx, sy), Blend(ToRgb({0.4f, 0.4f, 0.4f}), 0.7f, unshadowed.At(sx, sy)), 2))
                << "shadow texel " << tx << "," << ty;
            ++shadowChecked;
        }
    }
    EXPECT_GT(shadowChecked, 3);

    // Where the mirrored piece would be: only the preview.
    const auto& m = SpriteNamed("5x3");
    auto [cx, cy] = ScreenOf(m, {-2.5f, -1.5f}, int(m.Rect().Width) / 2, int(m.Rect().Height) / 2);
    const int ptx = cx - WIDTH / 2 + int(previewSprite.Rect().Width) / 2;
    const int pty = (HEIGHT / 2 - cy) + int(previewSprite.Rect().Height) / 2;
    const int mx = ptx * _motif->Width() / _punchWidth, my = pty * _motif->Height() / _punchHeight;
    if (previewMask.Alpha(int(previewSprite.Rect().X) + ptx, int(previewSprite.Rect().Y) + pty) == 255) {
        // No piece colour: at most the faint preview over the background.
        const Rgb p = f.At(cx, cy);
        const Rgb pic = motif.Colour(mx, my);
        const Rgb expected = Blend(pic, faint, ToRgb(BACKGROUND));
        EXPECT_TRUE(Near(p, expected, motif.Uniform(mx, my, 3, 1) ? 2 : 40));
    }
}

TEST_F(GlRenderTest, TintedSpritesAndTextInThreeScripts) { CheckSpritesAndText("e2e-render-text"); }

// The same shader bodies under the desktop core header.
class GlCoreRenderTest : public GlRenderTest {
protected:
    gl::OffscreenContext::Profile ContextProfile() const override { return gl::OffscreenContext::Profile::Core; }
};

TEST_F(GlCoreRenderTest, PieceShowsItsPartOfTheMotifInsideItsShape) { CheckPiece("e2e-render-core-piece"); }
TEST_F(GlCoreRenderTest, TintedSpritesAndTextInThreeScripts) { CheckSpritesAndText("e2e-render-core-text"); }

// The shaders that choose among several textures per draw call, as on a GPU (the software
// rasteriser of these tests picks one texture per call by itself).
class GlMultiTextureRenderTest : public GlRenderTest {
protected:
    gl::GlRenderer::Options RendererOptions() const override
    {
        gl::GlRenderer::Options options;
        options.textureSlots = gl::TextureSlots{};
        return options;
    }
};

TEST_F(GlMultiTextureRenderTest, PieceShowsItsPartOfTheMotifInsideItsShape) { CheckPiece("e2e-render-multi-piece"); }
TEST_F(GlMultiTextureRenderTest, TintedSpritesAndTextInThreeScripts) { CheckSpritesAndText("e2e-render-multi-text"); }

} // namespace

// The board drawn once into a world picture at the closest zoom's pixels and laid through the
// moving camera looks as its quads drawn each frame do; a quad that changes is drawn into the
// picture again where it lies, and a picture no quad asks for is let go.
TEST_F(GlRenderTest, AWorldPictureZoomsAsItsQuadsDoAndIsDrawnAgainOnlyWhereTheyChange)
{
    gl::GlRenderer& renderer = _gl->Renderer();
    auto& preview = AddPreview();
    auto& resting = AddPiece("1x1", {-2.0f, 0.5f}, 10);
    auto& moving = AddPiece("2x2", {1.5f, -1.0f}, 11);
    auto& above = AddPiece("3x2", {0.0f, 0.0f}, 20); // drawn each frame, over the picture
    engine::Camera& camera = *engine::Camera::Main();
    const float start = camera.OrthographicSize();
    const float closest = start * 0.75f;
    const Vector2 eye = camera.Owner().Transform().Position().XY();
    const float aspect = float(WIDTH) / float(HEIGHT);
    const std::uint32_t id =
        _render->AddWorldPicture({eye.x - closest * aspect, eye.y - closest}, float(HEIGHT) / (2.0f * closest));
    for (engine::SpriteRenderer* r : {&preview, &resting, &moving}) r->SetWorldPicture(id);
    (void)above;
    // Off by at most `mostOff` a channel, and by more than 6 on at most one byte in `shareOff`.
    auto compare = [&](const std::string& what, int mostOff, std::size_t shareOff) {
        const std::vector<std::uint8_t> pictured = Render("e2e-render-world-" + what).rgba;
        EXPECT_EQ(renderer.LastFrameStats().worldPictures, 1) << what;
        renderer.SetWorldPicturesEnabled(false);
        const std::vector<std::uint8_t> direct = Render("e2e-render-world-" + what + "-direct").rgba;
        renderer.SetWorldPicturesEnabled(true);
        int most = 0;
        std::size_t visible = 0;
        for (std::size_t i = 0; i < pictured.size(); ++i) {
            const int d = std::abs(int(pictured[i]) - int(direct[i]));
            most = std::max(most, d);
            if (d > 6) ++visible;
        }
        EXPECT_LE(most, mostOff) << what;
        EXPECT_LE(visible, pictured.size() / shareOff) << what;
    };
    // At the closest zoom the picture lies pixel on pixel; further out it is read between them.
    camera.SetOrthographicSize(closest);
    compare("closest", 3, 1000000);
    camera.SetOrthographicSize(start * 0.9f);
    compare("between", 96, 100);
    camera.SetOrthographicSize(start);
    compare("start", 96, 100);

    Render("e2e-render-world-again"); // drawn whole after the frame drawn without it
    Render("e2e-render-world-kept");
    EXPECT_EQ(renderer.LastFrameStats().worldPixels, 0) << "kept while its quads stay the same";
    camera.SetOrthographicSize(start * 0.95f);
    Render("e2e-render-world-zoom");
    EXPECT_EQ(renderer.LastFrameStats().worldPixels, 0) << "the camera moving draws nothing into it";
    moving.Owner().Transform().SetPosition(moving.Owner().Transform().Position() + Vector3{0.1f, 0.0f, 0.0f});
    Render("e2e-render-world-moved");
    const std::int64_t redrawn = renderer.LastFrameStats().worldPixels;
    EXPECT_GT(redrawn, 0) << "the moved piece is drawn into it again";
    EXPECT_LT(redrawn, std::int64_t(WIDTH) * HEIGHT / 3) << "only where it lies";
    compare("moved", 96, 100);

    _render->RemoveWorldPicture(id);
    Render("e2e-render-world-gone");
    EXPECT_EQ(renderer.LastFrameStats().worldPictures, 0);
    EXPECT_EQ(renderer.WorldPictureCount(), 0u) << "its picture is freed";
}
