// The render system's uploads for quads it did not build itself (interface overlays, drawables).
#include "engine/render/RenderSystem.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/Texture.h"

#include "support/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

std::shared_ptr<engine::Texture> MakeTexture(const char* name, int size)
{
    engine::ImageData image;
    image.Width = image.Height = size;
    image.Pixels.assign(std::size_t(size * size * 4), 200);
    return std::make_shared<engine::Texture>(name, std::move(image));
}

TEST(RenderSystemUploads, OverlayTexturesAreUploadedAndRefreshedWhenTheyChange)
{
    test::World world;
    engine::RenderSystem render(world.Engine());
    auto page = MakeTexture("page", 4);
    auto motif = MakeTexture("motif", 8);
    auto material = std::make_shared<engine::Material>(engine::shaders::PREVIEW);
    material->SetTexture(engine::shaderprops::MOTIVE, motif);
    render.AddOverlay([&](engine::DrawList& list) {
        engine::DrawQuad q;
        q.Space = engine::DrawSpace::Screen;
        q.Mat = material.get();
        q.MainTexture = page.get();
        list.Quads.push_back(q);
    });

    world.Step();
    ASSERT_NE(page->GpuHandle(), 0u);
    ASSERT_NE(motif->GpuHandle(), 0u);
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);
    EXPECT_EQ(world.Renderer().Textures.at(page->GpuHandle()).width, 4);

    const auto firstHandle = page->GpuHandle();
    world.Step();
    EXPECT_EQ(page->GpuHandle(), firstHandle) << "unchanged textures are not uploaded again";

    // New pixels (a glyph atlas page that gained glyphs): the old copy goes, a new one comes.
    engine::ImageData bigger;
    bigger.Width = bigger.Height = 16;
    bigger.Pixels.assign(16 * 16 * 4, 0);
    page->SetImage(std::move(bigger));
    world.Step();
    EXPECT_EQ(world.Renderer().Textures.count(firstHandle), 0u);
    EXPECT_EQ(world.Renderer().Textures.at(page->GpuHandle()).width, 16);
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);
}

} // namespace

namespace {

TEST(RenderSystemUploads, ATextureOutlivingItsEngineIsUploadedAfreshToTheNext)
{
    // A shared font atlas page lives across engines (one process, many worlds).
    auto page = MakeTexture("shared page", 4);
    auto drawPage = [&page](engine::DrawList& list) {
        engine::DrawQuad q;
        q.Space = engine::DrawSpace::Screen;
        q.MainTexture = page.get();
        list.Quads.push_back(q);
    };
    {
        test::World first;
        std::optional<engine::RenderSystem> render;
        render.emplace(first.Engine());
        render->AddOverlay(drawPage);
        first.Step();
        ASSERT_NE(page->GpuHandle(), 0u);
        EXPECT_EQ(first.Renderer().Textures.size(), 1u);
        render.reset();
        EXPECT_TRUE(first.Renderer().Textures.empty()) << "its copies go with the render system";
        EXPECT_EQ(page->GpuHandle(), 0u);
    }
    test::World second;
    engine::RenderSystem render(second.Engine());
    render.AddOverlay(drawPage);
    second.Step();
    ASSERT_NE(page->GpuHandle(), 0u);
    EXPECT_EQ(second.Renderer().Textures.count(page->GpuHandle()), 1u);
}

} // namespace

namespace {

// A texture whose pixels come from a "file": the source counts its reads and may fail.
struct SourcedTexture {
    int reads = 0;
    bool fails = false;
    std::shared_ptr<engine::Texture> texture;

    explicit SourcedTexture(int size)
    {
        texture = std::make_shared<engine::Texture>("sourced", MakeTexture("pixels", size)->Image(),
            [this, size]() -> std::optional<engine::ImageData> {
                ++reads;
                if (fails) return std::nullopt;
                return MakeTexture("pixels", size)->Image();
            });
    }
};

void DrawEach(engine::RenderSystem& render, std::vector<const engine::Texture*> textures)
{
    render.AddOverlay([textures](engine::DrawList& list) {
        for (const engine::Texture* texture : textures) {
            engine::DrawQuad q;
            q.Space = engine::DrawSpace::Screen;
            q.MainTexture = texture;
            list.Quads.push_back(q);
        }
    });
}

TEST(RenderSystemUploads, UploadedPixelsGoAndALostGpuGetsEveryTextureBack)
{
    test::World world;
    engine::RenderSystem render(world.Engine());
    SourcedTexture file(8);
    auto drawnInCode = MakeTexture("glyph page", 4);
    DrawEach(render, {file.texture.get(), drawnInCode.get()});

    world.Step();
    ASSERT_NE(file.texture->GpuHandle(), 0u);
    EXPECT_TRUE(file.texture->Image().Pixels.empty()) << "the GPU holds the picture; the file can make it again";
    EXPECT_FALSE(drawnInCode->Image().Pixels.empty()) << "nothing else could make these pixels again";
    EXPECT_EQ(file.reads, 0);
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);

    // The GPU lost its copies: each texture is uploaded once more, none is kept twice.
    render.ReuploadAllTextures();
    EXPECT_TRUE(world.Renderer().Textures.empty()) << "the renderer forgets the copies it had";
    world.Step();
    world.Step();
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);
    ASSERT_NE(file.texture->GpuHandle(), 0u);
    EXPECT_EQ(world.Renderer().Textures.at(file.texture->GpuHandle()).width, 8);
    EXPECT_NE(drawnInCode->GpuHandle(), 0u);
    EXPECT_EQ(file.reads, 1);
    EXPECT_TRUE(file.texture->Image().Pixels.empty());

    // A change of sampling settings uploads again from the source as well.
    file.texture->SetMipMapBias(-0.5f);
    world.Step();
    EXPECT_EQ(file.reads, 2);
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);
    EXPECT_EQ(world.Renderer().Textures.at(file.texture->GpuHandle()).mipMapBias, -0.5f);
}

TEST(RenderSystemUploads, ATextureWhoseFileCannotBeReadAgainIsLeftOutOnce)
{
    test::World world;
    engine::RenderSystem render(world.Engine());
    SourcedTexture file(8);
    DrawEach(render, {file.texture.get()});
    world.Step();
    file.fails = true;
    render.ReuploadAllTextures();
    world.Step(3);
    EXPECT_EQ(file.texture->GpuHandle(), 0u) << "drawn as the renderer's stand-in";
    EXPECT_EQ(file.reads, 1) << "not read again every frame";
    EXPECT_TRUE(world.Renderer().Textures.empty());
}

// The pictures of a screen not shown take no memory: a texture that can make its pixels again
// gives its GPU copy back once it has gone undrawn for a while (a read-ahead one never drawn,
// after a longer while), and is made again when drawn once more. Pixels drawn in code stay.
TEST(RenderSystemUploads, APictureUndrawnForAWhileGivesItsGpuCopyBack)
{
    test::World world;
    engine::RenderSystem render(world.Engine());
    SourcedTexture shown(8);
    auto drawnInCode = MakeTexture("glyph page", 4);
    bool drawShown = true;
    render.AddOverlay([&](engine::DrawList& list) {
        for (const engine::Texture* texture : {shown.texture.get(), drawnInCode.get()}) {
            if (texture == shown.texture.get() && !drawShown) continue;
            engine::DrawQuad q;
            q.Space = engine::DrawSpace::Screen;
            q.MainTexture = texture;
            list.Quads.push_back(q);
        }
    });
    world.Step();
    ASSERT_NE(shown.texture->GpuHandle(), 0u);

    drawShown = false;
    world.Step(int(engine::RenderSystem::UNUSED_FRAMES_BEFORE_RELEASE));
    EXPECT_NE(shown.texture->GpuHandle(), 0u) << "kept while it may come back soon";
    world.Step();
    EXPECT_EQ(shown.texture->GpuHandle(), 0u);
    EXPECT_TRUE(shown.texture->PixelsGone());
    EXPECT_EQ(world.Renderer().Textures.size(), 1u) << "the page drawn in code stays";
    EXPECT_EQ(render.UnusedTexturesReleased(), 1);

    drawShown = true;
    world.Step();
    ASSERT_NE(shown.texture->GpuHandle(), 0u);
    EXPECT_EQ(shown.reads, 1) << "made again from its source";
    EXPECT_EQ(world.Renderer().Textures.size(), 2u);

    // Read ahead for a screen that is not opened.
    SourcedTexture ahead(4);
    engine::Texture::Announce(*ahead.texture);
    ASSERT_NE(ahead.texture->GpuHandle(), 0u);
    world.Step(int(engine::RenderSystem::UNUSED_FRAMES_BEFORE_RELEASE) + 1);
    EXPECT_NE(ahead.texture->GpuHandle(), 0u) << "not drawn yet: its screen may still open";
    world.Step(int(engine::RenderSystem::UNDRAWN_FRAMES_BEFORE_RELEASE - engine::RenderSystem::UNUSED_FRAMES_BEFORE_RELEASE));
    EXPECT_EQ(ahead.texture->GpuHandle(), 0u);
    EXPECT_TRUE(ahead.texture->PixelsGone());
    EXPECT_NE(shown.texture->GpuHandle(), 0u) << "drawn every frame";
    EXPECT_EQ(render.UnusedTexturesReleased(), 2);
}

// A renderer whose copies take no memory (the headless program's) is not made to give them back:
// that would free nothing and decode the picture again when its screen returns.
TEST(RenderSystemUploads, ARendererKeepingNoPixelsKeepsItsCopiesOfUndrawnPictures)
{
    test::World world;
    world.Renderer().StandsInForGpuMemory = false;
    engine::RenderSystem render(world.Engine());
    SourcedTexture shown(8);
    bool draw = true;
    render.AddOverlay([&](engine::DrawList& list) {
        if (!draw) return;
        engine::DrawQuad q;
        q.Space = engine::DrawSpace::Screen;
        q.MainTexture = shown.texture.get();
        list.Quads.push_back(q);
    });
    world.Step();
    ASSERT_NE(shown.texture->GpuHandle(), 0u);
    draw = false;
    world.Step(int(engine::RenderSystem::UNDRAWN_FRAMES_BEFORE_RELEASE) + 1);
    EXPECT_NE(shown.texture->GpuHandle(), 0u);
    EXPECT_EQ(render.UnusedTexturesReleased(), 0);
    draw = true;
    world.Step();
    EXPECT_EQ(shown.reads, 0) << "not decoded again";
}

// A scene reads many pictures in one frame: each goes up as it is read, so their pixels are
// never all held at once. GL belongs to the drawing thread; one read elsewhere waits.
TEST(RenderSystemUploads, APictureReadOnTheDrawingThreadGoesUpAtOnce)
{
    test::World world;
    engine::RenderSystem render(world.Engine());
    SourcedTexture here(4);
    SourcedTexture elsewhere(4);
    engine::Texture::Announce(*here.texture);
    std::thread([&elsewhere] { engine::Texture::Announce(*elsewhere.texture); }).join();
    EXPECT_NE(here.texture->GpuHandle(), 0u);
    EXPECT_TRUE(here.texture->Image().Pixels.empty());
    EXPECT_EQ(elsewhere.texture->GpuHandle(), 0u);
    EXPECT_FALSE(elsewhere.texture->Image().Pixels.empty());
    EXPECT_EQ(world.Renderer().Textures.size(), 1u);
}

} // namespace
