/*
 * Checks a single puzzle piece through its public calls: reading the grid position from the
 * object's name, mapping the picture onto its sprite, colours and shadow per render state,
 * gliding, turning and pickup. Tests of plain setup build their own BoardWorld, while those on
 * PieceWithShadow start from a loose piece with a shadow child. Time passes only when a test calls
 * Step or Advance, so a check straight after a call sees what was set at once, and a check after
 * an advance sees what was animated. Waits run a little past the nominal duration so that the last
 * frame of an animation is included.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/board/GameSetup.h"

#include "engine/render/ShaderNames.h"

#include <gtest/gtest.h>

using board_test::BoardWorld;
using board_test::MakePiece;

namespace {

// White with zero alpha, the main colour a piece rests on. Tests paint the piece opaque red first
// where they want to see it return to this value.
constexpr engine::Color CLEAR_WHITE{1.0f, 1.0f, 1.0f, 0.0f};

// Compares channel by channel with a small tolerance, since faded colours are computed floats. The
// text in what names the case, because a failure is reported at these lines and not at the
// caller's.
void ExpectColor(const engine::Color& actual, const engine::Color& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A piece with a shadow child, as the loader builds it.
struct PieceWithShadow : ::testing::Test {
    // The piece and shadow pointers refer to objects created in this world, so they are valid only
    // while it lives. GoogleTest builds a new fixture for each test, so no state carries over
    // between them.
    BoardWorld world;
    PuzzlePiece* piece = nullptr;
    engine::SpriteRenderer* shadow = nullptr;

    void SetUp() override
    {
        // The punch is initialised before the piece is made, an order that each test here using
        // MakePiece keeps.
        world.punch.Initialize();
        // The record reads name, width, height, left, top: here a piece 120 wide and 80 high at
        // the picture's top-left corner.
        piece = &MakePiece(world, {"punch_1x0", 120, 80, 0, 0});
        engine::SceneObject& shadowObject = world.CreateObject("shadow_punch_1x0", &piece->Owner());
        // This offset differs from the 0.3 a held shadow slides to. AHiddenShadowIsNotMoved relies
        // on finding it unchanged.
        shadowObject.Transform().SetLocalPosition({0.2f, -0.2f, 0.0f});
        shadow = &shadowObject.AddComponent<engine::SpriteRenderer>();
        shadow->SetSprite(*piece->Sprite());
        piece->SetShadow(shadow);
    }
};

TEST(PuzzlePieceNameTest, GridPositionFromTheLastTwoParts)
{
    BoardWorld world;
    struct Case {
        const char* name;
        int x;
        int y;
    };
    // In punch_7x5_6x4 just the last part counts, giving 6 and 4. A name with no underscore is no
    // error and yields -1 for both. A minus sign is accepted, so p_3x-1 also ends with Y at -1,
    // and -1 in one coordinate does not prove that the name held no position.
    const Case cases[] = {
        {"punch_2x1", 2, 1},
        {"punch_7x5_6x4", 6, 4},
        {"anything_at_all_10x12", 10, 12},
        {"p_3x-1", 3, -1},
        {"2x1", -1, -1},
        {"punch", -1, -1},
    };
    for (const Case& c : cases) {
        auto& piece = world.CreateObject(c.name).AddComponent<PuzzlePiece>();
        piece.InitializeMetaData();
        EXPECT_EQ(piece.X, c.x) << c.name;
        EXPECT_EQ(piece.Y, c.y) << c.name;
    }
    // These names have an underscore, but their last part is not two whole numbers joined by x: a
    // letter in place of a number, a missing number, a trailing letter, no numbers at all, a plus
    // sign. They must throw and not fall back to -1.
    for (const char* bad : {"punch_ax1", "punch_2x", "punch_2x1b", "punch_snap_preview", "punch_2x+1"}) {
        auto& piece = world.CreateObject(bad).AddComponent<PuzzlePiece>();
        EXPECT_THROW(piece.InitializeMetaData(), PunchError) << bad;
    }
}

TEST(PuzzlePieceMotifTest, MotifMappedOntoThePiecesPlace)
{
    BoardWorld world;
    world.punch.Initialize();
    // 1000 x 1000 picture; a 250 x 200 piece at (0, 0) packed into the bottom-left corner of a
    // 2048 x 2048 texture (its rect's top at 1848 pixels from the texture's top).
    auto atlas = board_test::MakeTexture("atlas", 2048, 2048);
    PuzzlePiece& corner =
        MakePiece(world, {"punch_0x0", 250, 200, 0, 0}, nullptr, atlas, engine::SpriteRect{0.0f, 1848.0f, 250.0f, 200.0f});
    const engine::Material& m = *corner.Material();
    // The texture is 2048 pixels across and the picture 1000, so the scale is 2048 / 1000 = 2.048.
    // The sprite's bottom edge lies at v = 0 and belongs at picture height 1 - 200 / 1000 = 0.8,
    // so the vertical offset is 0.8 itself.
    EXPECT_NEAR(m.GetTextureScale(engine::shaderprops::MOTIVE).x, 2.048f, 1e-5f);
    EXPECT_NEAR(m.GetTextureScale(engine::shaderprops::MOTIVE).y, 2.048f, 1e-5f);
    EXPECT_NEAR(m.GetTextureOffset(engine::shaderprops::MOTIVE).x, 0.0f, 1e-5f);
    EXPECT_NEAR(m.GetTextureOffset(engine::shaderprops::MOTIVE).y, 0.8f, 1e-5f);

    // Elsewhere in the atlas: every sprite pixel still lands on the piece's part of the picture.
    PuzzlePiece& inner = MakePiece(world, {"punch_1x1", 100, 50, 300, 600}, nullptr, atlas,
        engine::SpriteRect{1000.0f, 500.0f, 100.0f, 50.0f});
    const engine::Material& mi = *inner.Material();
    const engine::Vector2 scale = mi.GetTextureScale(engine::shaderprops::MOTIVE);
    const engine::Vector2 offset = mi.GetTextureOffset(engine::shaderprops::MOTIVE);
    // The sprite's bottom-left and top-right corners in bottom-up texture coordinates.
    const float u0 = 1000.0f / 2048.0f;
    // Sprite rects count rows from the top while v grows upwards, so the bottom edge is row 500 +
    // 50 = 550, flipped.
    const float v0 = (2048.0f - 550.0f) / 2048.0f;
    const float u1 = 1100.0f / 2048.0f;
    const float v1 = (2048.0f - 500.0f) / 2048.0f;
    // The left edge belongs at 300 / 1000 = 0.3. With the scale of 2.048, u0 maps to 1.0, so the
    // offset has to be -0.7; u1 then gives 1.1 - 0.7 = 0.4.
    EXPECT_NEAR(u0 * scale.x + offset.x, 0.3f, 1e-5f);
    EXPECT_NEAR(u1 * scale.x + offset.x, 0.4f, 1e-5f);
    // The piece spans picture rows 600 to 650 from the top, which is 0.4 down to 0.35 measured
    // from the bottom.
    EXPECT_NEAR(v0 * scale.y + offset.y, 1.0f - 0.65f, 1e-5f);
    EXPECT_NEAR(v1 * scale.y + offset.y, 1.0f - 0.6f, 1e-5f);
    // Each piece works on its own material copy.
    EXPECT_NE(corner.Material(), inner.Material());
}

TEST_F(PieceWithShadow, RenderStatesSetTheirColours)
{
    struct Case {
        PuzzlePieceRenderState state;
        engine::Color main;
        engine::Color highlight;
        engine::Color inner;
        bool shadowShown;
    };
    // Each state is entered from Idle, where the main colour is CLEAR_WHITE and the inner
    // highlight white at 0.2, so "unchanged" reads as those. The piece is loose, so at rest it
    // shows its resting shadow.
    const Case cases[] = {
        {PuzzlePieceRenderState::Idle, CLEAR_WHITE, {0, 0, 0, 0.5f}, {1, 1, 1, 0.2f}, true},
        {PuzzlePieceRenderState::Selected, CLEAR_WHITE, PuzzlePiece::SelectedColor, {1, 1, 1, 0.2f}, true},
        {PuzzlePieceRenderState::SnappedToBackground, CLEAR_WHITE, {0, 0, 0, 0.5f}, {1, 1, 1, 0.2f}, false},
        {PuzzlePieceRenderState::Finished, CLEAR_WHITE, {0, 0, 0, 0}, {1, 1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        // The forced Idle undoes the previous case. It has to be forced, because SetRenderState
        // would have no effect on a finished piece.
        piece->ForceRenderState(PuzzlePieceRenderState::Idle, false, 0.0f);
        piece->SetColor({0.3f, 0.3f, 0.3f, 0.3f}, false);
        piece->SetColor(CLEAR_WHITE, false);
        // Without animation the colours must be in place as soon as the call returns, so no time
        // is advanced before they are read.
        piece->ForceRenderState(c.state, false, 0.0f);
        const std::string what = ToString(c.state);
        EXPECT_EQ(piece->RenderState(), c.state);
        ExpectColor(piece->Material()->GetColor(), c.main, what + " main");
        ExpectColor(piece->Material()->GetColor(engine::shaderprops::HIGHLIGHT_COLOR), c.highlight, what + " highlight");
        ExpectColor(piece->Material()->GetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR), c.inner, what + " inner");
        EXPECT_EQ(shadow->IsShown(), c.shadowShown) << what;
    }
}

TEST_F(PieceWithShadow, FinishedSetsTheAlphaCeilingForGood)
{
    EXPECT_EQ(piece->Material()->GetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD), 0.0f);
    // Although the state is entered with a one-second animation, the threshold is expected at 0.5
    // with no time advanced: it is switched, not faded. Going back to Idle does not lower it
    // again.
    piece->ForceRenderState(PuzzlePieceRenderState::Finished, true, 1.0f);
    EXPECT_EQ(piece->Material()->GetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD), 0.5f);
    piece->ForceRenderState(PuzzlePieceRenderState::Idle, false, 0.0f);
    EXPECT_EQ(piece->Material()->GetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD), 0.5f);
}

TEST_F(PieceWithShadow, AFinishedPieceIgnoresStateChangesButNotForcedOnes)
{
    piece->ForceRenderState(PuzzlePieceRenderState::Finished, false, 0.0f);
    // Finished is a dead end for SetRenderState, so a late selection or drop cannot revive a
    // completed piece. ForceRenderState skips that guard and is the way back out.
    piece->SetRenderState(PuzzlePieceRenderState::Selected);
    EXPECT_EQ(piece->RenderState(), PuzzlePieceRenderState::Finished);
    piece->ForceRenderState(PuzzlePieceRenderState::Selected, false, 0.0f);
    EXPECT_EQ(piece->RenderState(), PuzzlePieceRenderState::Selected);
}

TEST_F(PieceWithShadow, AnimatedStatesFadeOverTheirTimes)
{
    piece->ForceRenderState(PuzzlePieceRenderState::Selected, true, 1.0f);
    world.Advance(0.5);
    const engine::Color halfway = piece->Material()->GetColor(engine::shaderprops::HIGHLIGHT_COLOR);
    // Blue is compared because the idle highlight has none, so half the time should give about
    // half of the selected blue. The 0.03 leaves room for the frame on which the reading falls.
    EXPECT_NEAR(halfway.b, PuzzlePiece::SelectedColor.b * 0.5f, 0.03f);
    world.Advance(0.55);
    ExpectColor(piece->Material()->GetColor(engine::shaderprops::HIGHLIGHT_COLOR), PuzzlePiece::SelectedColor, "after 1 s");

    // The main colour always takes 0.3 s when animated, whatever the state's time.
    piece->SetColor({1, 0, 0, 1}, false);
    // The five seconds apply to the highlight. After 0.32 s the main colour is done, while the
    // highlight has had just 6.4 % of its time.
    piece->ForceRenderState(PuzzlePieceRenderState::Idle, true, 5.0f);
    world.Advance(0.32);
    ExpectColor(piece->Material()->GetColor(), CLEAR_WHITE, "main colour after 0.3 s");
    EXPECT_LT(piece->Material()->GetColor(engine::shaderprops::HIGHLIGHT_COLOR).a, 0.99f);
}

TEST_F(PieceWithShadow, SelectedShadowSlidesOutOverOneSecond)
{
    // The missing animation applies to the colours alone. The shadow still starts directly under
    // the piece and takes its full second to slide out.
    piece->ForceRenderState(PuzzlePieceRenderState::Selected, false, 0.0f);
    ExpectColor(piece->Material()->GetColor(engine::shaderprops::HIGHLIGHT_COLOR), PuzzlePiece::SelectedColor, "at once");
    ExpectNear(shadow->Owner().Transform().LocalPosition(), {0, 0, 0}, "shadow starts under the piece");
    world.Advance(0.5);
    const engine::Vector3 half = shadow->Owner().Transform().LocalPosition();
    // The wide band proves that the shadow is on its way without fixing the easing curve.
    EXPECT_GT(half.x, 0.05f);
    EXPECT_LT(half.x, 0.25f);
    world.Advance(0.55);
    ExpectNear(shadow->Owner().Transform().LocalPosition(), {0.3f, -0.3f, 0.0f}, "shadow after 1 s");
}

TEST_F(PieceWithShadow, AHiddenShadowIsNotMoved)
{
    // Disabling pickup hides the shadow. Neither the forced state nor UpdateShadow may then touch
    // its position, which stays where the fixture put it.
    piece->SetIsPickupEnabled(false);
    piece->ForceRenderState(PuzzlePieceRenderState::Idle, false, 0.0f);
    piece->UpdateShadow(false);
    ExpectNear(shadow->Owner().Transform().LocalPosition(), {0.2f, -0.2f, 0.0f});
}

// Through a piece's life: loose at rest a faint warm shadow lies close under it; picked up it
// darkens to the drop shadow and slides out; dropped loose it settles back; snapped (locked) or
// finished the piece lies flat with none, so the picture shows no seams; unlocked again (a
// restart) the resting shadow is back.
TEST_F(PieceWithShadow, ALoosePieceAtRestHasASoftShadowASnappedOneNone)
{
    // Both offsets go right and down, so x is positive and y negative by the same distance.
    const float d = PuzzlePiece::RESTING_SHADOW_DISTANCE;
    const engine::Vector3 resting{d, -d, 0.0f};
    const engine::Vector3 held{PuzzlePiece::SHADOW_DISTANCE, -PuzzlePiece::SHADOW_DISTANCE, 0.0f};
    piece->ForceRenderState(PuzzlePieceRenderState::Idle, false, 0.0f);
    ASSERT_TRUE(shadow->IsShown());
    ExpectNear(shadow->Owner().Transform().LocalPosition(), resting, "at rest");
    ExpectColor(shadow->GetColor(), PuzzlePiece::RESTING_SHADOW_TINT, "at rest");
    EXPECT_GT(shadow->GetColor().r, shadow->GetColor().b) << "warm, not grey";
    // A layouter's request must not push a loose, unselected piece's shadow out to the held
    // distance, even after a full slide time.
    piece->UpdateShadow(true);
    world.Advance(PuzzlePiece::SHADOW_SLIDE_TIME + 0.05);
    ExpectNear(shadow->Owner().Transform().LocalPosition(), resting, "kept at rest when the layouter asks");

    piece->SetRenderState(PuzzlePieceRenderState::Selected);
    world.Advance(PuzzlePiece::SHADOW_SLIDE_TIME + 0.05);
    ExpectNear(shadow->Owner().Transform().LocalPosition(), held, "held");
    ExpectColor(shadow->GetColor(), PuzzlePiece::HELD_SHADOW_TINT, "held");

    piece->SetRenderState(PuzzlePieceRenderState::Idle);
    // A tenth of a second into the return the shadow must still be farther out than its resting
    // place, which tells a slide from a jump.
    world.Advance(0.1);
    EXPECT_TRUE(shadow->IsShown());
    EXPECT_GT(shadow->Owner().Transform().LocalPosition().x, d) << "settles back, no jump";
    world.Advance(PuzzlePiece::SHADOW_SLIDE_TIME);
    ExpectNear(shadow->Owner().Transform().LocalPosition(), resting, "dropped loose");
    ExpectColor(shadow->GetColor(), PuzzlePiece::RESTING_SHADOW_TINT, "dropped loose");

    piece->SetIsPickupEnabled(false);
    EXPECT_FALSE(shadow->IsShown()) << "snapped";
    // Dropping to Idle alone must not bring the shadow back: it also depends on pickup being
    // enabled.
    piece->SetRenderState(PuzzlePieceRenderState::Idle);
    EXPECT_FALSE(shadow->IsShown()) << "snapped, dropped";
    // Enabling pickup shows the shadow at once, but nearly transparent, and its tint then fades in
    // over COLOR_FADE_TIME.
    piece->SetIsPickupEnabled(true);
    EXPECT_TRUE(shadow->IsShown()) << "loose again";
    EXPECT_LT(shadow->GetColor().a, 0.05f) << "fading in";
    world.Advance(PuzzlePiece::COLOR_FADE_TIME + 0.05);
    ExpectColor(shadow->GetColor(), PuzzlePiece::RESTING_SHADOW_TINT, "loose again");
    // The shadow disappears immediately, though the state itself is animated over one second.
    piece->ForceRenderState(PuzzlePieceRenderState::Finished, true, 1.0f);
    EXPECT_FALSE(shadow->IsShown()) << "finished";

    // Shown as a game starts (the pieces leaving the whole picture), it fades in.
    piece->ForceRenderState(PuzzlePieceRenderState::Idle, true, 1.0f);
    EXPECT_TRUE(shadow->IsShown());
    EXPECT_LT(shadow->GetColor().a, 0.05f);
    // Here the fade follows the one second passed to ForceRenderState.
    world.Advance(1.05);
    ExpectColor(shadow->GetColor(), PuzzlePiece::RESTING_SHADOW_TINT, "faded in");
}

TEST_F(PieceWithShadow, SortingOrderPutsTheShadowOneLower)
{
    piece->SetSortingOrder(7);
    // The shadow takes the piece's order minus one, 7 giving 6. A piece set to 6 would therefore
    // share its order with this shadow, which matters when handing out consecutive orders.
    EXPECT_EQ(piece->SortingOrder(), 7);
    EXPECT_EQ(shadow->SortingOrder(), 6);
}

TEST_F(PieceWithShadow, GlideHomeAndItsCancel)
{
    int callbacks = 0;
    const engine::Vector3 target{4.0f, -2.0f, 0.0f};
    piece->MoveToPosition(target, true, [&callbacks] { ++callbacks; });
    world.Step(3); // 0.05 s of the 0.1 s glide
    const engine::Vector3 midway = piece->Transform().Position();
    // Loose bounds around the middle of the way from 0 to 4: the piece has left its start and has
    // not arrived.
    EXPECT_GT(midway.x, 0.5f);
    EXPECT_LT(midway.x, 3.5f);

    piece->SetColor({1, 0, 0, 1}, false);
    // Cancelling finishes the move instead of stopping it midway: the piece jumps to the target,
    // the target is cleared and the callback is dropped.
    piece->CancelMoveAnimation();
    ExpectNear(piece->Transform().Position(), target, "cancelled glide ends on the target");
    EXPECT_FALSE(piece->TweenMoveTarget());
    ExpectColor(piece->Material()->GetColor(), CLEAR_WHITE, "idle piece's colour reset");
    // Three times the glide's length, so a callback that was still pending would have fired by
    // now.
    world.Advance(0.3);
    EXPECT_EQ(callbacks, 0);
    ExpectNear(piece->Transform().Position(), target);

    // An uninterrupted glide arrives in 0.1 s and calls back once.
    piece->MoveToPosition({0.0f, 0.0f, 0.0f}, true, [&callbacks] { ++callbacks; });
    world.Advance(0.12);
    ExpectNear(piece->Transform().Position(), {0, 0, 0});
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(piece->TweenMoveTarget());
}

TEST_F(PieceWithShadow, CancelWithoutAGlideOnlyResetsAnIdleColour)
{
    piece->SetPosition(1.0f, 2.0f);
    piece->SetColor({1, 0, 0, 1}, false);
    // With no glide running there is no target to jump to, so the position must stay at 1, 2.
    piece->CancelMoveAnimation();
    ExpectNear(piece->Position(), {1, 2, 0});
    ExpectColor(piece->Material()->GetColor(), CLEAR_WHITE, "idle");

    // The colour reset depends on the state: the same cancel leaves the red alone while the piece
    // is selected.
    piece->ForceRenderState(PuzzlePieceRenderState::Selected, false, 0.0f);
    piece->SetColor({1, 0, 0, 1}, false);
    piece->CancelMoveAnimation();
    ExpectColor(piece->Material()->GetColor(), {1, 0, 0, 1}, "selected keeps its colour");
}

TEST_F(PieceWithShadow, PickupFollowsTheCollider)
{
    EXPECT_TRUE(piece->IsPickupEnabled());
    piece->SetIsPickupEnabled(false);
    EXPECT_FALSE(piece->IsPickupEnabled());
    EXPECT_FALSE(piece->GetComponent<engine::BoxCollider2D>()->Enabled());
    world.Step();
    // The null test comes first so that OverlapPointAll is not called without a physics world, in
    // which case the check passes. Otherwise no collider may be found at the piece's position.
    EXPECT_TRUE(engine::Physics2D::Current() == nullptr ||
                engine::Physics2D::Current()->OverlapPointAll(piece->Transform().Position().XY()).empty());
}

TEST_F(PieceWithShadow, RotationAtOnceOrTurningIn300ms)
{
    piece->SetRotation(7.0f, false);
    EXPECT_EQ(piece->Transform().LocalRotation(), 7.0f);
    piece->SetRotation(0.0f, true);
    // Half of the 0.3 s turn: the angle must still be clearly above zero. Another 0.2 s brings the
    // total to 0.35 s, past the end.
    world.Advance(0.15);
    EXPECT_GT(piece->Transform().LocalRotation(), 0.5f);
    world.Advance(0.2);
    EXPECT_NEAR(piece->Transform().LocalRotation(), 0.0f, 1e-4f);
}

TEST(PuzzlePieceHighlightTest, AMaterialWithoutHighlightsIsLeftAlone)
{
    BoardWorld world;
    world.punch.Initialize();
    PuzzlePiece& piece = MakePiece(world, {"punch_0x0"});
    // Swaps in a plain sprite material, which lacks the highlight properties, after the piece has
    // been built.
    piece.GetSpriteRenderer()->SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::SPRITE));
    // One setter is called with animation and one without, to cover both paths. Neither may add
    // the property, and the animated one may not leave a tween running on the piece.
    piece.SetHighlightColor({1, 0, 0, 1}, true, 0.3f);
    piece.SetInnerHighlightColor({1, 0, 0, 1}, false, 0.0f);
    EXPECT_FALSE(piece.Material()->HasProperty(engine::shaderprops::HIGHLIGHT_COLOR));
    EXPECT_FALSE(world.Tweens().IsTweening(piece.Owner()));
}

TEST(PuzzlePieceRectTest, RectAndCentreFromRecordAndSprite)
{
    BoardWorld world;
    world.punch.Initialize();
    const PuzzlePiece& piece = MakePiece(world, {"punch_0x0", 120, 80, 30, 40});
    EXPECT_EQ(piece.GetPieceRect(), engine::Rect(30, 40, 120, 80));
    // The centre is the corner plus half the size: 30 + 120 / 2 = 90 and 40 + 80 / 2 = 80, in the
    // picture's pixels.
    EXPECT_EQ(piece.GetPieceCenter(), engine::Vector2(90, 80));
}

} // namespace
