/*
 * Checks where the layouter lets pieces rest and how it moves them there. A test makes pieces,
 * sets the zoom where the ring is used and calls the layouter's Initialize, which works out the
 * resting places and returns how many seconds the movement takes; the test then compares those
 * places, or advances the world's clock and compares positions. The ring is an ellipse whose
 * height follows the initial zoom, held inside a view inset by four per cent. Layout kind and
 * punch id are static settings, so they are set before Initialize is called.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/board/GameSetup.h"
#include "game/board/PuzzleLayouter.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using board_test::BoardWorld;
using board_test::MakePiece;

namespace {

struct LayouterTest : ::testing::Test {
    BoardWorld world;
    Game* game = nullptr;
    PuzzleLayouter* layouter = nullptr;
    std::vector<PuzzlePiece*> pieces;

    void SetUp() override
    {
        game = &world.BuildGame();
        layouter = game->PuzzleLayouter.Get();
        // This is half the view's height, so the view reaches 5 units up and 5 * 1920 / 1080 =
        // 8.89 units to either side.
        world.Camera().SetOrthographicSize(5.0f);
        world.punch.Initialize();
    }

    // `count` small pieces (10 x 10 pixels at 50 pixels per unit) under the layouter, hidden as
    // the loader leaves them, named so that their name order is their creation order.
    void MakePieces(int count, int size = 10)
    {
        world.punch.Columns = count;
        world.punch.Rows = 1;
        for (int i = 0; i < count; ++i) {
            // Two digits keep text order equal to number order: punch_02x0 sorts before
            // punch_10x0, while punch_2x0 would not.
            char name[32];
            std::snprintf(name, sizeof name, "punch_%02dx0", i);
            PuzzlePiece& piece = MakePiece(world, {name, size, size, i * size, 0}, &layouter->Owner());
            piece.Owner().SetActive(false);
            pieces.push_back(&piece);
        }
    }

    // The ring angle of a resting place, from its height on the ring and the side it lies on.
    static float RingAngle(engine::Vector2 rest, float zoom)
    {
        // The ring is stretched sideways by a varying factor, so x tells only the side, and the
        // cosine is rebuilt from the height. At zoom 4, a rest at y = 3.464 with positive x gives
        // s = 0.866, c = 0.5 and 60 degrees. The clamp keeps rounding from putting a negative
        // number under the root.
        const float s = std::clamp(rest.y / zoom, -1.0f, 1.0f);
        const float c = std::sqrt(1.0f - s * s) * (rest.x < 0.0f ? -1.0f : 1.0f);
        float degrees = std::atan2(s, c) * engine::math::RAD_TO_DEG;
        // Results lie above 0.5 and up to 360.5, so a place at the right-hand end of the ring
        // reads as 360 instead of jumping between 0 and 360.
        if (degrees <= 0.5f) degrees += 360.0f;
        return degrees;
    }
};

TEST_F(LayouterTest, RingAnglesOfTheSixAndTwelvePiecePunches)
{
    struct Case {
        int count;
        float first;
        float step;
    };
    for (const Case c : {Case{6, 60.0f, 60.0f}, Case{12, 55.0f, 30.0f}}) {
        // The pieces of the round before must go first, because the new ones claim the same
        // columns and the punch refuses a taken position. Clearing the list drops its pointers to
        // destroyed pieces.
        for (PuzzlePiece* p : pieces) engine::Destroy(p->Owner());
        world.Step();
        pieces.clear();
        world.punch.Initialize();
        MakePieces(c.count);
        game->SetInitialZoom(4.0f);
        layouter->Initialize(pieces, 0.0f, false, false);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            float expected = c.first + c.step * float(i);
            // Twelve pieces run from 55 to 55 + 330 = 385, which wraps to 25; six end at exactly
            // 360, which stays, matching the range of RingAngle.
            if (expected > 360.5f) expected -= 360.0f;
            EXPECT_NEAR(RingAngle(pieces[i]->InitialPosition(), 4.0f), expected, 0.05f)
                << c.count << " pieces, index " << i;
        }
    }
}

TEST_F(LayouterTest, OtherCountsStartAtARandomAngleWithEvenSteps)
{
    MakePieces(5);
    game->SetInitialZoom(4.0f);
    layouter->Initialize(pieces, 0.0f, false, false);
    const float first = RingAngle(pieces[0]->InitialPosition(), 4.0f);
    EXPECT_GE(first, 72.0f - 0.05f);
    EXPECT_LE(first, 72.0f + 45.0f + 0.05f);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        float step = RingAngle(pieces[i]->InitialPosition(), 4.0f) - RingAngle(pieces[i - 1]->InitialPosition(), 4.0f);
        // A step across the right-hand end comes out negative: from 340 to 52 is -288, and adding
        // 360 gives 72.
        if (step < 0.0f) step += 360.0f;
        EXPECT_NEAR(step, 72.0f, 0.05f) << i;
    }
}

TEST_F(LayouterTest, TiltsAreFiveToNineDegreesEitherWayAndStretchOnlySideways)
{
    MakePieces(35);
    game->SetInitialZoom(3.0f);
    // The view is far larger than the ring of height 3, so no clamping disturbs the places
    // measured here.
    world.Camera().SetOrthographicSize(12.0f);
    layouter->Initialize(pieces, 0.0f, false, false);
    bool sawLeft = false;
    bool sawRight = false;
    const float aspect = 1920.0f / 1080.0f;
    for (const PuzzlePiece* p : pieces) {
        const int tilt = p->InitialRotation();
        EXPECT_GE(std::abs(tilt), 5);
        EXPECT_LE(std::abs(tilt), 9);
        sawLeft |= tilt < 0;
        sawRight |= tilt > 0;
        const engine::Vector2 rest = p->InitialPosition();
        EXPECT_LE(std::abs(rest.y), 3.0f + 1e-4f);
        // Horizontal radius z * k with k from 1.1 to the landscape aspect.
        const float angle = RingAngle(rest, 3.0f) * engine::math::DEG_TO_RAD;
        // Near the top and bottom of the ring the cosine approaches zero and the division would
        // blow up small errors, so places within about 11.5 degrees of the vertical are left out.
        if (std::abs(std::cos(angle)) > 0.2f) {
            const float k = rest.x / (std::cos(angle) * 3.0f);
            EXPECT_GE(k, 1.1f - 1e-3f);
            EXPECT_LE(k, aspect + 1e-3f);
        }
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
}

TEST_F(LayouterTest, RestingPlacesAreClampedInsideTheInsetScreen)
{
    // Pieces of 2 x 2 units on a ring much wider and higher than the 10 x 17.8 unit view.
    MakePieces(6, 100);
    game->SetInitialZoom(10.0f);
    layouter->Initialize(pieces, 0.0f, false, false);
    const engine::Vector3 bl = layouter->WorldPositionBottomLeft();
    const engine::Vector3 tr = layouter->WorldPositionTopRight();
    EXPECT_NEAR(tr.y, 5.0f - 0.2f, 1e-4f);
    EXPECT_NEAR(bl.x, -5.0f * 1920.0f / 1080.0f * 0.96f, 1e-3f);
    // Whole on the screen as it lies, tilted; the candidates at 60 and 120 degrees lie above the
    // view and come down until their tilted top edges rest on it (or lower, clear of a button).
    int onTop = 0;
    for (const PuzzlePiece* p : pieces) {
        const engine::Vector2 rest = p->InitialPosition();
        const float radians = std::abs(float(p->InitialRotation())) * engine::math::DEG_TO_RAD;
        // Half the side of the upright box around a tilted 2 x 2 square is cos + sin: 1.083 at 5
        // degrees, 1.144 at 9.
        const float half = std::cos(radians) + std::sin(radians);
        EXPECT_GE(rest.x - half, bl.x - 1e-4f);
        EXPECT_LE(rest.x + half, tr.x + 1e-4f);
        EXPECT_GE(rest.y - half, bl.y - 1e-4f);
        EXPECT_LE(rest.y + half, tr.y + 1e-4f);
        if (std::abs(rest.y + half - tr.y) < 1e-4f) ++onTop;
    }
    EXPECT_GE(onTop, 1);
}

TEST_F(LayouterTest, ScreenBoundsAreMeasuredOncePerPunch)
{
    MakePieces(6);
    game->SetInitialZoom(4.0f);
    Game::Setup.PunchID = "3x2";
    layouter->Initialize(pieces, 0.0f, false, false);
    const engine::Vector3 first = layouter->WorldPositionTopRight();
    // The bounds are kept while the punch id stays the same, so this new camera size has no effect
    // on the second call and the top stays at 4.8. The new id further down makes the layouter
    // measure again, giving 9 * 0.96 = 8.64.
    world.Camera().SetOrthographicSize(9.0f);
    layouter->Initialize(pieces, 0.0f, false, false);
    EXPECT_EQ(layouter->BoundsMeasurements(), 1);
    EXPECT_EQ(layouter->WorldPositionTopRight(), first);

    Game::Setup.PunchID = "4x3";
    layouter->Initialize(pieces, 0.0f, false, false);
    EXPECT_EQ(layouter->BoundsMeasurements(), 2);
    EXPECT_EQ(layouter->LastPunch(), "4x3");
    EXPECT_NEAR(layouter->WorldPositionTopRight().y, 9.0f * 0.96f, 1e-4f);
}

TEST_F(LayouterTest, IntroPiecesShowThePictureThenFlyOutTogether)
{
    MakePieces(6);
    game->SetInitialZoom(4.0f);
    // The result is the wait of 2.8 seconds plus a flight of 0.5. The last argument makes the
    // hidden pieces visible at once, at their places in the picture.
    const float result = layouter->Initialize(pieces, 2.8f, false, true);
    EXPECT_NEAR(result, 3.3f, 1e-5f);
    for (const PuzzlePiece* p : pieces) {
        EXPECT_TRUE(p->Owner().ActiveSelf());
        EXPECT_EQ(p->Position(), p->GetPunch().GetPieceTargetPosition(*p));
    }
    // 2.75 seconds is just short of the wait, so nothing has moved; the further 0.6 brings the
    // clock to 3.35, past the end at 3.3.
    world.Advance(2.75);
    for (const PuzzlePiece* p : pieces) EXPECT_EQ(p->Position(), p->GetPunch().GetPieceTargetPosition(*p));
    world.Advance(0.6);
    for (const PuzzlePiece* p : pieces) {
        EXPECT_NEAR(p->Position().x, p->InitialPosition().x, 1e-4f);
        EXPECT_NEAR(p->Position().y, p->InitialPosition().y, 1e-4f);
        EXPECT_NEAR(p->Transform().LocalRotation(), float(p->InitialRotation()), 1e-3f);
    }
}

TEST_F(LayouterTest, ARestartFliesFromWherePiecesLieAtOnce)
{
    MakePieces(6);
    game->SetInitialZoom(4.0f);
    for (PuzzlePiece* p : pieces) p->SetPosition(p->GetPunch().GetPieceTargetPosition(*p));
    std::vector<engine::Vector3> before;
    for (const PuzzlePiece* p : pieces) before.push_back(p->Position());
    // Initialize may reorder the list it is given. This copy keeps the order in which the
    // positions were noted, so an index means the same piece in both lists.
    std::vector<PuzzlePiece*> sorted = pieces;
    EXPECT_NEAR(layouter->Initialize(pieces, 0.0f, false, false), 0.5f, 1e-6f);
    world.Step();
    int moved = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) moved += sorted[i]->Position() != before[i];
    EXPECT_EQ(moved, 6);
    world.Advance(0.5);
    for (const PuzzlePiece* p : pieces) EXPECT_NEAR(p->Position().x, p->InitialPosition().x, 1e-4f);
}

TEST_F(LayouterTest, AnEmptyListTakesNoTime)
{
    std::vector<PuzzlePiece*> none;
    EXPECT_EQ(layouter->Initialize(none, 2.8f, false, true), 0.0f);
    EXPECT_EQ(layouter->Initialize(none, 0.0f, true, false), 0.0f);
}

TEST_F(LayouterTest, FixedFramesKeepNameOrder)
{
    MakePieces(4);
    // Reversed so that the name order checked below has to come from the layouter's own sorting of
    // the list.
    std::reverse(pieces.begin(), pieces.end());
    struct Case {
        PuzzleLayout layout;
        int columns;
        float factor;
    };
    for (const Case c : {Case{PuzzleLayout::FinishPuzzle, 4, 1.0f}, Case{PuzzleLayout::CheatSpawnPattern, 4, 1.5f},
             Case{PuzzleLayout::CheatSpawnPattern, 13, 1.7f}}) {
        GameSetup::PuzzleLayout = c.layout;
        world.punch.Columns = c.columns;
        for (PuzzlePiece* p : pieces) p->SetInitialRotation(3);
        layouter->Initialize(pieces, 0.0f, false, false);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i]->Owner().Name(), "punch_0" + std::to_string(i) + "x0");
            const engine::Vector2 centre = pieces[i]->GetPieceCenter();
            // For the first piece the centre (5, 5) becomes (0.1, -0.1), then (-9.9, 19.9), and at
            // factor 1.5 (-14.85, 29.85). That is far above the view's top at 5, so these layouts
            // are not clamped to the screen.
            const engine::Vector2 expected = (engine::Vector2(centre.x / 50.0f, -centre.y / 50.0f) + engine::Vector2(-10, 20)) * c.factor;
            EXPECT_NEAR(pieces[i]->InitialPosition().x, expected.x, 1e-4f);
            EXPECT_NEAR(pieces[i]->InitialPosition().y, expected.y, 1e-4f);
            EXPECT_EQ(pieces[i]->InitialRotation(), 3);
        }
    }
}

TEST_F(LayouterTest, FallingFromTheTopWithNoSpreadStaysFinite)
{
    // In the Zero layout new pieces all rest at x = 0, so there is no left-to-right stagger.
    GameSetup::PuzzleLayout = PuzzleLayout::Zero;
    MakePieces(3);
    // A wait of 0.2 and a fall of 0.5 make the lower limit of 0.7; up to 0.1 may come on top. A
    // stagger found by dividing by the left-to-right spread would be 0 / 0 here and turn times and
    // positions into NaN.
    const float result = layouter->Initialize(pieces, 0.2f, true, false);
    EXPECT_TRUE(std::isfinite(result));
    EXPECT_GE(result, 0.7f);
    EXPECT_LE(result, 0.8f + 1e-5f);
    const float top = world.Camera().ScreenToWorldPoint({0.0f, 1.25f * 1080.0f}).y;
    for (const PuzzlePiece* p : pieces) EXPECT_NEAR(p->Position().y, top, 1e-4f);
    world.Advance(1.0);
    for (const PuzzlePiece* p : pieces) {
        EXPECT_TRUE(std::isfinite(p->Position().x) && std::isfinite(p->Position().y));
        EXPECT_NEAR(p->Position().y, 0.0f, 1e-4f);
    }
}

} // namespace

namespace {

TEST(LayouterRealPunchTest, TheRingKeepsEveryRealPieceInsideTheInsetView)
{
    struct Case {
        int width;
        int height;
        const char* punch;
        float zoom;
    };
    const Case cases[] = {
        {1920, 1080, "3x2", 8.0f}, {1600, 1200, "3x2", 8.0f}, {2400, 1080, "4x3", 11.0f},
        {1600, 1200, "4x3", 11.0f}, {1920, 1080, "5x4", 12.0f}, {1600, 1200, "7x5", 12.0f},
    };
    for (const Case& c : cases) {
        BoardWorld world;
        world.SetScreenSize(c.width, c.height);
        Game& game = world.BuildGame();
        game.GameInputController->Reset();
        game.SetInitialZoom(c.zoom);
        game.SetCameraZoom(c.zoom, false);
        Game::Setup.PunchID = c.punch;
        board_test::RunLoad(world, game);
        // Without this check an empty list would skip the loop below, and the case would pass
        // having tested nothing.
        ASSERT_EQ(game.PuzzlePieces.size(), std::size_t(game.Punch.NumberOfPieces())) << c.punch;
        game.PuzzleLayouter->Initialize(game.PuzzlePieces, 0.0f, false, true);
        const engine::Vector2 half = world.Camera().HalfExtents();
        const float insetX = half.x * 0.04f;
        const float insetY = half.y * 0.04f;
        for (const PuzzlePiece* p : game.PuzzlePieces) {
            const engine::Vector2 rest = p->InitialPosition();
            // Half the sprite's pixels divided by pixels per unit gives scene units. The tilt is
            // left out, so the box checked is a little smaller than the one the tilted piece
            // covers.
            const float hw = p->Sprite()->Rect().Width * 0.5f / game.Punch.PixelsPerUnit;
            const float hh = p->Sprite()->Rect().Height * 0.5f / game.Punch.PixelsPerUnit;
            const std::string what = std::string(c.punch) + " on " + std::to_string(c.width) + "x" +
                                     std::to_string(c.height) + ": " + p->Owner().Name();
            EXPECT_GE(rest.x - hw, -half.x + insetX - 1e-3f) << what;
            EXPECT_LE(rest.x + hw, half.x - insetX + 1e-3f) << what;
            EXPECT_GE(rest.y - hh, -half.y + insetY - 1e-3f) << what;
            EXPECT_LE(rest.y + hh, half.y - insetY + 1e-3f) << what;
        }
    }
}

} // namespace
