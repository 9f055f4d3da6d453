/*
 * Checks the lifetime of texture memory and the geometry of sprites cut from textures. A texture
 * has CPU pixels, a GPU handle and a revision number; the tests release, drop, replace and reread
 * the pixels and watch how these three move together. Sprites and atlases are then built on shared
 * textures to check sizes, bounds, texture coordinates and copying.
 */
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using engine::ImageData;
using engine::Sprite;
using engine::SpriteRect;
using engine::Texture;

namespace {

std::shared_ptr<Texture> MakeTexture(int w, int h)
{
    ImageData image;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(std::size_t(w) * std::size_t(h) * 4, 255);
    return std::make_shared<Texture>("tex", std::move(image));
}

class TextureTest : public ::testing::Test {
protected:
    // The release hook and the non-power-of-two setting are static. Hooks set here capture a
    // test's local variables by reference, so they must not stay installed after the test returns.
    void TearDown() override { Texture::ResetStatics(); }
};

TEST_F(TextureTest, ReleaseFreesBothCopiesOnceAndKeepsTheSize)
{
    int hookCalls = 0;
    Texture::SetGpuReleaseHook([&](Texture& t) {
        ++hookCalls;
        // The hook needs the handle to know what to free, so it must run before the handle is set
        // to 0.
        EXPECT_EQ(t.GpuHandle(), 42u);
    });
    auto texture = MakeTexture(4, 2);
    texture->SetGpuHandle(42);
    const auto revision = texture->Revision();
    texture->Release();
    EXPECT_TRUE(texture->IsReleased());
    EXPECT_TRUE(texture->Image().Pixels.empty());
    EXPECT_EQ(texture->GpuHandle(), 0u);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_GT(texture->Revision(), revision);
    texture->Release();
    texture.reset();
    EXPECT_EQ(hookCalls, 1) << "a second release and the destructor do nothing more";
}

TEST_F(TextureTest, DestroyingAnUploadedTextureFreesTheGpuCopy)
{
    int hookCalls = 0;
    Texture::SetGpuReleaseHook([&](Texture&) { ++hookCalls; });
    {
        auto uploaded = MakeTexture(1, 1);
        uploaded->SetGpuHandle(7);
        // This one has no GPU handle, so its destruction must not call the hook; only the uploaded
        // texture counts.
        auto cpuOnly = MakeTexture(1, 1);
    }
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(TextureTest, ChangesBumpTheRevision)
{
    auto texture = MakeTexture(2, 2);
    auto r = texture->Revision();
    texture->SetMipMapBias(-0.5f);
    EXPECT_GT(texture->Revision(), r);
    EXPECT_EQ(texture->MipMapBias(), -0.5f);
    r = texture->Revision();
    texture->SetMipMapBias(-0.5f);
    // An unchanged revision tells that nothing needs uploading again, so a repeated value must not
    // raise it.
    EXPECT_EQ(texture->Revision(), r) << "setting the same bias is no change";
    texture->Release();
    texture->SetImage(MakeTexture(3, 1)->Image());
    EXPECT_FALSE(texture->IsReleased());
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_TRUE(Texture::SupportsFullNonPowerOfTwo());
    Texture::SetSupportsFullNonPowerOfTwo(false);
    EXPECT_FALSE(Texture::SupportsFullNonPowerOfTwo());
}

TEST_F(TextureTest, PixelsGoOnlyWhereTheSourceCanMakeThemAgain)
{
    int reads = 0;
    int sourceWidth = 4;
    // The reader captures sourceWidth by reference, so changing that variable later acts like a
    // changed file. Both locals are declared before the texture and so outlive it.
    auto fromSource = std::make_shared<Texture>("file", MakeTexture(4, 2)->Image(), [&]() -> std::optional<ImageData> {
        ++reads;
        return MakeTexture(sourceWidth, 2)->Image();
    });
    auto drawnInCode = MakeTexture(4, 2);
    const auto revision = fromSource->Revision();

    fromSource->DropPixels();
    drawnInCode->DropPixels();
    EXPECT_TRUE(fromSource->Image().Pixels.empty());
    EXPECT_EQ(fromSource->Width(), 4) << "the size stays for layout";
    EXPECT_EQ(fromSource->Revision(), revision) << "the GPU copy stays current";
    EXPECT_EQ(drawnInCode->Image().Pixels.size(), 4u * 2u * 4u) << "nothing could make these again";

    const std::optional<ImageData> again = fromSource->ReadImage();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Pixels.size(), 4u * 2u * 4u);
    // Exactly one read: dropping the pixels and asking for the size must not go back to the
    // source.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(drawnInCode->ReadImage()) << "held pixels are read without a source";

    sourceWidth = 5; // the file changed under the game
    EXPECT_FALSE(fromSource->ReadImage()) << "pixels of another size do not fit the sprites cut from it";

    // New pixels are no longer what the source makes: they stay.
    fromSource->SetImage(MakeTexture(3, 3)->Image());
    fromSource->DropPixels();
    EXPECT_FALSE(fromSource->Image().Pixels.empty());
    fromSource->Release();
    EXPECT_FALSE(fromSource->ReadImage());
}

TEST(SpriteTest, GeometryFollowsRectPivotAndPixelsPerUnit)
{
    const auto texture = MakeTexture(200, 100);
    // At 20 pixels per unit the 100x40 rect is 5x2 units. The pivot puts the left edge at -0.25 *
    // 5 = -1.25 and the right edge at 3.75. Texture coordinates divide by the full 200x100
    // texture: 50 / 200 = 0.25 to 150 / 200 = 0.75 across, and 0.2 to 0.6 down.
    const Sprite sprite("s", texture, SpriteRect{50, 20, 100, 40}, {0.25f, 0.0f}, 20.0f);
    EXPECT_FLOAT_EQ(sprite.Size().X, 5.0f);
    EXPECT_FLOAT_EQ(sprite.Size().Y, 2.0f);
    EXPECT_FLOAT_EQ(sprite.BoundsMin().X, -1.25f);
    EXPECT_FLOAT_EQ(sprite.BoundsMin().Y, 0.0f);
    EXPECT_FLOAT_EQ(sprite.BoundsMax().X, 3.75f);
    EXPECT_FLOAT_EQ(sprite.BoundsMax().Y, 2.0f);
    const auto uv = sprite.Uv();
    EXPECT_FLOAT_EQ(uv.U0, 0.25f);
    EXPECT_FLOAT_EQ(uv.V0, 0.2f);
    EXPECT_FLOAT_EQ(uv.U1, 0.75f);
    EXPECT_FLOAT_EQ(uv.V1, 0.6f);

    const Sprite whole = Sprite::WholeTexture("w", texture);
    EXPECT_FLOAT_EQ(whole.Size().X, 2.0f);
    // The texture is 1 unit high and the default pivot is its centre, so the bounds start at -0.5.
    EXPECT_FLOAT_EQ(whole.BoundsMin().Y, -0.5f);
    const Sprite bad("b", nullptr, SpriteRect{0, 0, 10, 10}, {0.5f, 0.5f}, 0.0f);
    EXPECT_EQ(bad.PixelsPerUnit(), 100.0f) << "a non-positive scale falls back to 100";
    EXPECT_FALSE(bad.HasTexture());
}

TEST(SpriteAtlasTest, GetSpritesHandsOutNamedCopies)
{
    const auto texture = MakeTexture(8, 8);
    engine::SpriteAtlas atlas("punch", {Sprite("a", texture, {0, 0, 4, 4}), Sprite("b", texture, {4, 0, 4, 4})});
    auto copies = atlas.GetSprites();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Name(), "a(Clone)");
    EXPECT_EQ(copies[1].Name(), "b(Clone)");
    copies[0].SetName("changed");
    EXPECT_EQ(atlas.Sprites()[0].Name(), "a") << "copies do not touch the atlas";
    // Only the sprite records are copied; the texture itself stays shared, so releasing it affects
    // the copies and the atlas alike.
    EXPECT_EQ(copies[0].GetTexture(), texture);
}

} // namespace
