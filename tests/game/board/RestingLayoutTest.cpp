/*
 * Lays out whole punches on many screen shapes and checks where the pieces come to rest. The
 * fixture loads a punch, sets up a screen and its zoom, seeds the random sources and runs the
 * layouter, in that order, because each step builds on the one before. The result is then measured
 * pixel by pixel: solid points of each piece are taken to the world, then to the screen, and
 * tested against button faces, the safe area and the pieces drawn above. Further tests check that
 * a seed repeats its layout and that the zoom shows the full width of the picture.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/board/PlayArea.h"
#include "game/board/PuzzleLayouter.h"
#include "game/gameplay/GameInputController.h"
#include "game/core/RandomHelper.h"
#include "game/menus/MenuWidgets.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using board_test::BoardWorld;

namespace {

// The screen shapes the game meets: tablets, laptops, phones with and without a notch at each
// side, a portrait window and the extremes of a desktop window.
struct ScreenShape {
    const char* Name;
    int Width;
    int Height;
    float Dpi;
    engine::Rect Safe; // empty: the whole screen
};
// Safe rects are x, y, width, height in pixels. The first notch leaves 90 pixels on each side, as
// 90 + 2220 = 2310 of 2400; the portrait screen loses 60 at both top and bottom. The order matters
// for the first entry, which the same-seed test picks by index.
const ScreenShape SHAPES[] = {
    {"4:3 tablet", 2048, 1536, 264.0f, {}},
    {"16:10 laptop", 1280, 800, 160.0f, {}},
    {"16:9", 1920, 1080, 160.0f, {}},
    {"20:9 phone", 2400, 1080, 400.0f, {}},
    {"20:9 phone, notch", 2400, 1080, 400.0f, {90.0f, 0.0f, 2220.0f, 1080.0f}},
    {"21:9 phone", 2520, 1080, 400.0f, {}},
    {"21:9 phone, notch", 2520, 1080, 400.0f, {110.0f, 0.0f, 2300.0f, 1080.0f}},
    {"640x480 window", 640, 480, 96.0f, {}},
    {"3840x1080 window", 3840, 1080, 96.0f, {}},
    {"1080x1920 portrait", 1080, 1920, 400.0f, {0.0f, 60.0f, 1080.0f, 1800.0f}},
};

// What a resting layout looks like, measured on the pieces' real images (every third pixel),
// independently of the coarse shapes the layouter works with.
struct Measure {
    // Counts pieces, not pixels: a piece with many points under a button adds one.
    int UnderButton = 0;
    int OutsideSafeArea = 0;
    // Largest share, from 0 to 1, of one piece's points hidden by others. WorstWhere stays empty
    // as long as nothing is covered.
    float WorstCovered = 0.0f;
    std::string WorstWhere;
};

// A piece at rest: its solid pixels in the world.
std::vector<engine::Vector2> SolidPoints(const PuzzlePiece& piece)
{
    std::vector<engine::Vector2> points;
    const engine::Sprite* sprite = piece.Sprite();
    const engine::ImageData& image = sprite->GetTexture()->Image();
    const engine::SpriteRect rect = sprite->Rect();
    const float ppu = sprite->PixelsPerUnit();
    // Starting at 1 with a step of 3 samples the middle of each 3 x 3 block. A 120 x 80 image
    // gives 40 x 27 = 1080 samples at most, where a full scan would read 9600.
    for (int y = 1; y < int(rect.Height); y += 3) {
        for (int x = 1; x < int(rect.Width); x += 3) {
            // The sprite may sit anywhere in its texture, so its rect's corner is added before the
            // index is formed. Pixels take four bytes, with alpha last.
            const std::size_t at = (std::size_t(rect.Y + float(y)) * std::size_t(image.Width) + std::size_t(rect.X + float(x))) * 4;
            // Covers uses the same limit of 128. Change both together, or a point could count as
            // solid for one piece and not for another.
            if (image.Pixels[at + 3] < 128) continue;
            // Moves the origin to the image's centre and turns y upwards. In a 120 x 80 image,
            // pixel (1, 1) becomes (-59, 39) before the division by ppu.
            const engine::Vector2 local{(float(x) - rect.Width * 0.5f) / ppu, (rect.Height * 0.5f - float(y)) / ppu};
            // The initial position and rotation are the resting place, so the result does not
            // depend on where the piece is drawn at the moment.
            points.push_back(piece.InitialPosition() + engine::math::Rotate(local, float(piece.InitialRotation())));
        }
    }
    return points;
}

// Half the diagonal of a piece's image, in world units.
float Reach(const PuzzlePiece& piece)
{
    // The circle of this radius around the centre holds the image at any rotation. For 120 x 80
    // pixels it is about 72.1 pixels, divided by the pixels per unit.
    const engine::SpriteRect rect = piece.Sprite()->Rect();
    return engine::Vector2{rect.Width, rect.Height}.Length() * 0.5f / piece.Sprite()->PixelsPerUnit();
}

// Runs the steps of SolidPoints backwards: from the world into the piece's unrotated frame, then
// to an image pixel, whose alpha decides.
bool Covers(const PuzzlePiece& piece, engine::Vector2 world)
{
    const engine::Sprite* sprite = piece.Sprite();
    const engine::ImageData& image = sprite->GetTexture()->Image();
    const engine::SpriteRect rect = sprite->Rect();
    const float ppu = sprite->PixelsPerUnit();
    const engine::Vector2 local = engine::math::Rotate(world - piece.InitialPosition(), -float(piece.InitialRotation()));
    const float x = local.x * ppu + rect.Width * 0.5f;
    const float y = rect.Height * 0.5f - local.y * ppu;
    // Must come before the index is formed. A negative value cannot be converted to an unsigned
    // index, and an x equal to the width would read a pixel beyond the sprite's rect.
    if (x < 0.0f || y < 0.0f || x >= rect.Width || y >= rect.Height) return false;
    const std::size_t at = (std::size_t(rect.Y + y) * std::size_t(image.Width) + std::size_t(rect.X + x)) * 4;
    return image.Pixels[at + 3] >= 128;
}

struct RestingLayoutTest : ::testing::Test {
    BoardWorld world;
    Game* game = nullptr;

    void SetUp() override { game = &world.BuildGame(); }

    // Seeds the engine's generator and the shuffle alike.
    static void UseSeed(std::uint32_t seed)
    {
        engine::Random::Seed(seed);
        // The seed is captured by value because the source is called after this function has
        // returned.
        Orvendale::RandomHelper::SetShuffleSeedSource([seed] { return seed; });
    }

    void Load(const std::string& punch)
    {
        game->Loader().UnloadPuzzlePieces();
        world.Step();
        game->GameInputController->Reset();
        // Setup is static, so the ID has to be set before the load runs, and it stays set for the
        // failure texts built later.
        Game::Setup.PunchID = punch;
        board_test::RunLoad(world, *game);
    }

    void UseScreen(const ScreenShape& shape)
    {
        // Size, density and safe area come before the zoom is fitted to them. The fitted zoom is
        // then applied without animation, so the camera is ready for measuring at once.
        world.SetScreenSize(shape.Width, shape.Height);
        world.SetDpi(shape.Dpi);
        world.SetSafeArea(shape.Safe.width > 0.0f ? shape.Safe
                                                  : engine::Rect{0.0f, 0.0f, float(shape.Width), float(shape.Height)});
        game->FitZoomToScreen();
        game->SetCameraZoom(game->InitialZoom(), false);
    }

    // Lays the board out with a seed and measures it on the screen shape.
    void LayOutAndMeasure(const ScreenShape& shape, int seed, Measure& measure)
    {
        // Seeding directly before the layout makes the result depend on the seed and not on the
        // layouts run earlier.
        UseSeed(std::uint32_t(seed));
        game->PuzzleLayouter->Initialize(game->PuzzlePieces, 0.0f, false, false);
        const engine::Rect safe = shape.Safe.width > 0.0f ? shape.Safe
                                                           : engine::Rect{0.0f, 0.0f, float(shape.Width), float(shape.Height)};
        const auto faces = MenuWidgets::CornerButtonFaces(shape.Width, shape.Height, safe, shape.Dpi);
        engine::Camera& camera = world.Camera();
        const std::vector<PuzzlePiece*>& pieces = game->PuzzlePieces;
        for (const PuzzlePiece* piece : pieces) {
            const std::vector<engine::Vector2> points = SolidPoints(*piece);
            std::vector<const PuzzlePiece*> above;
            for (const PuzzlePiece* other : pieces) {
                // Two images whose centres are farther apart than both radii together cannot
                // overlap, so such pairs are dropped before the costly pixel test. Pieces with an
                // equal sorting order do not count as above each other.
                const float reach = Reach(*piece) + Reach(*other);
                if (other->SortingOrder() > piece->SortingOrder() &&
                    (other->InitialPosition() - piece->InitialPosition()).Length() < reach) {
                    above.push_back(other);
                }
            }
            bool under = false;
            bool outside = false;
            int covered = 0;
            for (const engine::Vector2 p : points) {
                const engine::Vector2 screen = camera.WorldToScreenPoint({p.x, p.y, 0.0f});
                for (const MenuWidgets::ButtonFace& face : faces) {
                    under = under || (screen - face.Center).Length() < face.Radius;
                }
                outside = outside || screen.x < safe.x || screen.x > safe.XMax() || screen.y < safe.y ||
                          screen.y > safe.YMax();
                for (const PuzzlePiece* other : above) {
                    if (Covers(*other, p)) {
                        ++covered;
                        // A point hidden by several pieces counts once, which keeps the share at 1
                        // or below.
                        break;
                    }
                }
            }
            measure.UnderButton += under ? 1 : 0;
            measure.OutsideSafeArea += outside ? 1 : 0;
            // A piece without solid points would otherwise divide by zero. With 1080 points, 270
            // covered ones give exactly 0.25, the most the test allows.
            const float share = points.empty() ? 0.0f : float(covered) / float(points.size());
            if (share > measure.WorstCovered) {
                measure.WorstCovered = share;
                measure.WorstWhere = std::string(shape.Name) + ", " + Game::Setup.PunchID + ", seed " +
                                     std::to_string(seed) + ", " + piece->Owner().Name();
            }
        }
    }
};

// Every punch on every screen shape over several seeds: no resting piece under a button's face,
// in an unsafe strip or off the screen, and none more than a quarter hidden by pieces above it.
TEST_F(RestingLayoutTest, EveryPunchOnEveryScreenShapeKeepsTheRules)
{
    struct Punch {
        const char* Id;
        int Seeds;
    };
    // The 16 seeds in total on ten shapes make 160 layouts. Each punch is loaded once and its
    // pieces are laid out again for every shape and seed.
    for (const Punch punch : {Punch{"3x2", 3}, Punch{"4x3", 3}, Punch{"5x4", 4}, Punch{"7x5", 6}}) {
        Load(punch.Id);
        // Without pieces the rules below would hold trivially, so an empty load has to stop the
        // test.
        ASSERT_FALSE(game->PuzzlePieces.empty()) << punch.Id;
        Measure all;
        for (const ScreenShape& shape : SHAPES) {
            UseScreen(shape);
            for (int seed = 1; seed <= punch.Seeds; ++seed) {
                // A fresh measure for each layout lets the two counts be reported with their own
                // shape and seed, while the worst cover is carried on in all.
                Measure measure;
                LayOutAndMeasure(shape, seed, measure);
                EXPECT_EQ(measure.UnderButton, 0) << shape.Name << ", " << punch.Id << ", seed " << seed;
                EXPECT_EQ(measure.OutsideSafeArea, 0) << shape.Name << ", " << punch.Id << ", seed " << seed;
                if (measure.WorstCovered > all.WorstCovered) all = measure;
            }
        }
        // Checked once per punch, so a failure names the single worst piece instead of repeating
        // for each layout.
        EXPECT_LE(all.WorstCovered, 0.25f) << all.WorstWhere;
        std::printf("resting layout %s: the most hidden piece is %.0f %% covered (%s)\n", punch.Id,
            all.WorstCovered * 100.0f, all.WorstWhere.c_str());
    }
}

// The same seed lays the same board out; pieces that break no rule keep their ring place.
TEST_F(RestingLayoutTest, TheLayoutIsTheSameForTheSameSeed)
{
    Load("7x5");
    UseScreen(SHAPES[0]);
    auto layOut = [&] {
        // Seeding inside the lambda puts both runs at the same starting point; otherwise the
        // second would carry on from where the first left the generators.
        UseSeed(7);
        game->PuzzleLayouter->Initialize(game->PuzzlePieces, 0.0f, false, false);
        std::vector<std::pair<std::string, engine::Vector2>> places;
        for (const PuzzlePiece* p : game->PuzzlePieces) places.emplace_back(p->Owner().Name(), p->InitialPosition());
        // Sorting by name pairs up the same piece from both runs, whatever order the piece list is
        // in.
        std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return places;
    };
    const auto first = layOut();
    const auto second = layOut();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality is intended: the same steps on the same inputs should give identical
        // floats, so a tolerance would only hide a difference.
        EXPECT_EQ(first[i].second.x, second[i].second.x) << first[i].first;
        EXPECT_EQ(first[i].second.y, second[i].second.y) << first[i].first;
    }
}

// A portrait screen zooms out until the whole picture fits across it; landscape screens keep
// the punch's own zoom.
TEST_F(RestingLayoutTest, ANarrowScreenZoomsOutToShowTheWholePicture)
{
    Load("7x5");
    const float picture = game->Punch.Width / game->Punch.PixelsPerUnit;
    for (const ScreenShape& shape : SHAPES) {
        UseScreen(shape);
        const engine::Rect safe = shape.Safe.width > 0.0f ? shape.Safe
                                                           : engine::Rect{0.0f, 0.0f, float(shape.Width), float(shape.Height)};
        // The zoom is half the visible height in world units, so 2 * zoom / height is the size of
        // a pixel. At zoom 12 the portrait screen would show 24 * 1080 / 1920 = 13.5 units across,
        // the 4:3 tablet 32.
        const float visible = 2.0f * game->InitialZoom() * safe.width / float(shape.Height);
        EXPECT_GE(visible, picture) << shape.Name;
        // Leaves out just the portrait entry, the one shape that is higher than wide.
        if (shape.Width > shape.Height) {
            EXPECT_FLOAT_EQ(game->InitialZoom(), 12.0f) << shape.Name;
        }
    }
}

} // namespace
