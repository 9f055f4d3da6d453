/*
 * Checks how a dropped puzzle piece snaps to its place on the board and how the snap preview is
 * dressed with the motif. The fixture builds a board, a preview object and one piece, and records
 * the piece's target while the preview is still unmoved. The snapping tests fix a physical screen
 * size through the dpi, drop the piece at an offset from that target, call TryToSnap and let time
 * run before reading the position. The dressing tests call UpdatePreviewSprite and read back the
 * renderer's material.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/board/SnapPreview.h"

#include "engine/render/ShaderNames.h"

#include <gtest/gtest.h>

#include <cmath>

using board_test::BoardWorld;
using board_test::MakePiece;

namespace {

TEST(SnapPreviewTest, NextPowerOfTwoIsClampedTo1024Through4096)
{
    // Exact powers map to themselves and one pixel more moves up a step, so 1024 stays and 1025
    // gives 2048. Outside the range the clamp wins: 100 is raised to 1024, and 5000 gives 4096
    // rather than 8192.
    const std::pair<float, float> cases[] = {
        {100.0f, 1024.0f}, {1024.0f, 1024.0f}, {1025.0f, 2048.0f}, {1440.0f, 2048.0f}, {2048.0f, 2048.0f},
        {2049.0f, 4096.0f}, {5000.0f, 4096.0f},
    };
    for (const auto& [width, expected] : cases) EXPECT_EQ(SnapPreview::GetNextPowerOfTwo(width), expected) << width;
}

struct SnapTest : ::testing::Test {
    BoardWorld world;
    SnapPreview* preview = nullptr;
    PuzzlePiece* piece = nullptr;
    engine::Vector3 target;

    void SetUp() override
    {
        world.SetScreenSize(1920, 1080);
        engine::SceneObject& previewObject = world.CreateObject("SnapPreview");
        // UpdatePreviewSprite writes the motif texture, scale and offset into this renderer's
        // material, so the material is put on before the tests dress the preview.
        previewObject.AddComponent<engine::SpriteRenderer>().SetSharedMaterial(
            std::make_shared<engine::Material>(engine::shaders::PREVIEW));
        preview = &previewObject.AddComponent<SnapPreview>();
        world.punch.Initialize();
        // 1000 x 1000 at 50 pixels per unit: this piece's target is (-7.5, 8, 0).
        piece = &MakePiece(world, {"punch_0x0", 250, 200, 0, 0});
        // At 50 pixels per unit the board spans 20 x 20 units around the origin and the piece 5 x
        // 4. Its centre therefore lies at x = -10 + 2.5 and y = 10 - 2.
        target = piece->GetPunch().GetPieceTargetPosition(*piece);
    }
    // Shorter side 1080 pixels over the dpi.
    void SetScreenInches(float inches) { world.SetDpi(1080.0f / inches); }
    void DropAt(engine::Vector3 position) { piece->Transform().SetPosition(position); }
};

TEST_F(SnapTest, SnapsOnlyWithinTheRadiusOfTheScreenSize)
{
    struct Case {
        float inches;
        engine::Vector3 offset;
        bool snaps;
    };
    // The offsets bracket two radii. Below 3 inches a distance of 1.92 (the 0, -1.5, 1.2 case)
    // snaps and 2.0 does not; from 3 inches up 1.40 snaps and the diagonal 1, 1 with its length of
    // 1.414 does not. The last two rows fix the switch: 1.5 away misses at exactly 3.0 inches and
    // snaps at 2.99.
    const Case cases[] = {
        {2.45f, {1.9f, 0, 0}, true},
        {2.45f, {2.0f, 0, 0}, false},
        {2.45f, {0, -1.5f, 1.2f}, true},
        {5.8f, {1.9f, 0, 0}, false},
        {5.8f, {-1.40f, 0, 0}, true},
        {5.8f, {1.0f, 1.0f, 0}, false},
        {3.0f, {1.5f, 0, 0}, false},
        {2.99f, {1.5f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SetScreenInches(c.inches);
        const engine::Vector3 dropped = target + c.offset;
        DropAt(dropped);
        const bool snapped = preview->TryToSnap(*piece);
        EXPECT_EQ(snapped, c.snaps) << c.inches << " in, offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z;
        // A snap glides, so the position is read only after the glide has had time to end. For a
        // miss the same wait shows that the piece stays where it was dropped.
        world.Advance(0.15);
        const engine::Vector3 now = piece->Transform().Position();
        const engine::Vector3 expected = c.snaps ? target : dropped;
        EXPECT_NEAR(now.x, expected.x, 1e-4f);
        EXPECT_NEAR(now.y, expected.y, 1e-4f);
    }
}

TEST_F(SnapTest, OnlyTheDroppedPiecesOwnTargetCounts)
{
    SetScreenInches(5.8f);
    // The neighbour starts 250 pixels further right, so its target is 5 units from the first
    // piece's, far outside the radius. Dropping the first piece there must neither snap nor start
    // a glide.
    PuzzlePiece& other = MakePiece(world, {"punch_1x0", 250, 200, 250, 0});
    DropAt(other.GetPunch().GetPieceTargetPosition(other));
    EXPECT_FALSE(preview->TryToSnap(*piece));
    EXPECT_FALSE(piece->TweenMoveTarget());
}

TEST_F(SnapTest, TargetsFollowThePreviewsPosition)
{
    SetScreenInches(5.8f);
    preview->Transform().SetPosition({3.0f, 0.0f, 0.0f});
    // Measured from the moved target this drop is 0.5, 0.5 off, about 0.71 units, and snaps. From
    // the unmoved target it would be over 3.5 units away and miss.
    DropAt(target + engine::Vector3(3.5f, 0.5f, 0.0f));
    ASSERT_TRUE(preview->TryToSnap(*piece));
    world.Advance(0.15);
    EXPECT_NEAR(piece->Transform().Position().x, target.x + 3.0f, 1e-4f);
    EXPECT_NEAR(piece->Transform().Position().y, target.y, 1e-4f);
}

TEST_F(SnapTest, AGlideCutShortStillEndsOnTheTarget)
{
    SetScreenInches(5.8f);
    DropAt(target + engine::Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(preview->TryToSnap(*piece));
    // Two steps leave the glide under way, so the cancel itself has to put the piece on its
    // target.
    world.Step(2);
    piece->CancelMoveAnimation();
    EXPECT_NEAR(piece->Transform().Position().x, target.x, 1e-5f);
    EXPECT_NEAR(piece->Transform().Position().y, target.y, 1e-5f);
}

TEST_F(SnapTest, DressingThePreviewShowsTheMotifOverTheWholeSprite)
{
    auto motif = board_test::MakeTexture("motif", 1600, 1200);
    const engine::Sprite sprite("punch_snap_preview", board_test::MakeTexture("preview", 1000, 1000),
        {0, 0, 1000, 1000}, {0.5f, 0.5f}, 50.0f);
    auto* renderer = preview->GetComponent<engine::SpriteRenderer>();
    // Tint, inactive state, doubled scale and a running move are all leftovers that
    // UpdatePreviewSprite has to clear; the checks in the loop look at each of them.
    renderer->SetColor({0.2f, 0.2f, 0.2f, 0.5f});
    preview->Owner().SetActive(false);
    preview->Transform().SetLocalScale({2, 2, 1});
    world.Tweens().MoveLocal(preview->Owner(), {5, 5, 0}, 1.0f);

    for (bool fullNpot : {true, false}) {
        engine::Texture::SetSupportsFullNonPowerOfTwo(fullNpot);
        preview->UpdatePreviewSprite(sprite, motif, world.punch);
        EXPECT_TRUE(preview->Owner().ActiveSelf());
        EXPECT_FALSE(world.Tweens().IsTweening(preview->Owner()));
        EXPECT_EQ(renderer->GetColor(), engine::Color::White());
        EXPECT_EQ(renderer->GetSprite()->Name(), "punch_snap_preview");
        const engine::Material& m = renderer->GetMaterial();
        EXPECT_EQ(m.GetTexture(engine::shaderprops::MOTIVE), motif);
        // Without full support for odd sizes the 1000 pixel side is rounded up to 1024, which
        // gives a scale of 1.024; with it the motif maps one to one.
        const float scale = fullNpot ? 1.0f : 1024.0f / 1000.0f;
        EXPECT_NEAR(m.GetTextureScale(engine::shaderprops::MOTIVE).x, scale, 1e-6f);
        EXPECT_NEAR(m.GetTextureScale(engine::shaderprops::MOTIVE).y, scale, 1e-6f);
        EXPECT_EQ(m.GetTextureOffset(engine::shaderprops::MOTIVE), engine::Vector2(0, 0));
        EXPECT_EQ(preview->Transform().LocalScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(preview->Transform().LocalRotation(), 0.0f);
    }
}

TEST_F(SnapTest, APreviewPackedInAnAtlasShowsTheMotifOverItsOwnRectangle)
{
    engine::Texture::SetSupportsFullNonPowerOfTwo(true);
    // A 1440 x 1080 preview packed 100 pixels in from the left at the bottom of a 2048 x 2048 page
    // (its rect's top 968 pixels from the page's top).
    const engine::Sprite sprite("p_snap_preview", board_test::MakeTexture("page", 2048, 2048),
        {100.0f, 968.0f, 1440.0f, 1080.0f}, {0.5f, 0.5f}, 70.0f);
    preview->UpdatePreviewSprite(sprite, board_test::MakeTexture("motif", 1600, 1200), world.punch);
    const engine::Material& m = preview->GetComponent<engine::SpriteRenderer>()->GetMaterial();
    const engine::Vector2 scale = m.GetTextureScale(engine::shaderprops::MOTIVE);
    const engine::Vector2 offset = m.GetTextureOffset(engine::shaderprops::MOTIVE);
    // The rect's corners in bottom-up page coordinates land on the motif's corners.
    const engine::Vector2 lo{100.0f / 2048.0f, 0.0f};
    // The rectangle ends at 100 + 1440 = 1540 across and 1080 up. Mapping 100..1540 of 2048 onto
    // 0..1 takes a scale of 2048 / 1440 and an offset of -100 / 1440, so a scale alone could not
    // pass.
    const engine::Vector2 hi{1540.0f / 2048.0f, 1080.0f / 2048.0f};
    EXPECT_NEAR(lo.x * scale.x + offset.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lo.y * scale.y + offset.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x * scale.x + offset.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.y * scale.y + offset.y, 1.0f, 1e-5f);
}

} // namespace
