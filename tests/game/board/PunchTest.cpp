/*
 * Tests the rules a punch keeps: its starting sizes, the text keys of its grid, the lookup of
 * pieces and neighbours by column and row, and the conversion from picture pixels to scene units.
 * Pieces register with a punch as they are created, so tests that make pieces call Initialize
 * first; a later call empties the lookup again. The remaining tests cover the motif path built by
 * the game setup and the reading of punch records, where broken data yields no record and a logged
 * warning.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/board/GameSetup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using board_test::BoardWorld;
using board_test::MakePiece;

// Passes the call on to Punch::GetPuzzlePieceKey so that the tests can compare the key text
// itself, not just the lookups built on it.
class PunchTestAccess {
public:
    static std::string Key(int x, int y) { return Punch::GetPuzzlePieceKey(x, y); }
};

namespace {

TEST(PunchTest, ProgramStartGeometry)
{
    BoardWorld world;
    EXPECT_EQ(world.punch.NumberOfPieces(), 20);
    EXPECT_FLOAT_EQ(world.punch.Width, 1000.0f);
    EXPECT_FLOAT_EQ(world.punch.Height, 1000.0f);
    EXPECT_FLOAT_EQ(world.punch.PixelsPerUnit, 50.0f);
    EXPECT_FLOAT_EQ(world.punch.MirrorScaleX, 1.0f);
    EXPECT_EQ(world.punch.CorrectRotation, 0);
}

TEST(PunchTest, EachPieceAnswersToItsOwnPunch)
{
    // Two punches side by side (the hand-made one and a game's) share neither geometry nor pieces.
    BoardWorld world;
    Game& game = world.BuildGame();
    game.Punch.Initialize();
    game.Punch.PixelsPerUnit = 100.0f;
    game.Punch.MirrorScaleX = -1.0f;
    world.punch.Initialize();
    const PuzzlePiece& own = MakePiece(world, {"a_0x0", 100, 100, 0, 0});
    engine::SceneObject& object = world.CreateObject("b_0x0");
    PuzzlePiece& other = object.AddComponent<PuzzlePiece>();
    // Built by hand because MakePiece ties its pieces to world.punch. The record is in place
    // before Initialize hands the piece to the game's punch.
    other.PuzzlePieceConfig = PuzzlePieceConfig{0, 0, 0, 0};
    other.Initialize(game.Punch);

    EXPECT_EQ(world.punch.GetPiece(0, 0), &own);
    EXPECT_EQ(game.Punch.GetPiece(0, 0), &other) << "the same grid position in another punch is no clash";
    EXPECT_EQ(&own.GetPunch(), &world.punch);
    EXPECT_EQ(&other.GetPunch(), &game.Punch);
    // Both pictures 1000 pixels wide. The hand-made piece's centre (50, 50) lies 450 pixels left
    // of the middle at 50 per unit; the sprite-less piece's centre is its corner, 500 pixels left,
    // mirrored, at 100 per unit.
    EXPECT_FLOAT_EQ(own.GetPunch().GetPieceTargetPosition(own).x, -9.0f);
    // Worked through: (50 - 500) / 50 = -9 for the first piece, and (0 - 500) / 100 = -5 for this
    // one, which the mirror factor of -1 turns into 5.
    EXPECT_FLOAT_EQ(other.GetPunch().GetPieceTargetPosition(other).x, 5.0f);
}

TEST(PunchTest, GridKeysAreColumnThenRowWithSigns)
{
    // The sign stays in the text, so a position outside the grid gets a key of its own and cannot
    // be mistaken for a real cell.
    EXPECT_EQ(PunchTestAccess::Key(2, 1), "2x1");
    EXPECT_EQ(PunchTestAccess::Key(3, -1), "3x-1");
    EXPECT_EQ(PunchTestAccess::Key(0, 10), "0x10");
}

// A full 3 x 3 grid of hand-made pieces named punch_{column}x{row}.
struct Grid3x3 : ::testing::Test {
    BoardWorld world;
    void SetUp() override
    {
        // Initialize comes before the pieces because it empties the lookup. It leaves Columns and
        // Rows alone, so the grid size is set by hand here.
        world.punch.Initialize();
        world.punch.Columns = 3;
        world.punch.Rows = 3;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                MakePiece(world, {"punch_" + std::to_string(x) + "x" + std::to_string(y)});
            }
        }
    }
    static std::vector<std::string> Names(const std::vector<PuzzlePiece*>& pieces)
    {
        std::vector<std::string> names;
        for (const PuzzlePiece* p : pieces) names.push_back(p->Owner().Name());
        return names;
    }
};

TEST_F(Grid3x3, FindsPiecesByPositionAndNothingOutside)
{
    ASSERT_NE(world.punch.GetPiece(2, 1), nullptr);
    EXPECT_EQ(world.punch.GetPiece(2, 1)->Owner().Name(), "punch_2x1");
    EXPECT_EQ(world.punch.GetPiece(-1, 0), nullptr);
    EXPECT_EQ(world.punch.GetPiece(world.punch.Columns, 0), nullptr);
    EXPECT_EQ(world.punch.GetPiece(0, 3), nullptr);
}

TEST_F(Grid3x3, NeighboursInTheirOrder)
{
    // The order is right, left, row below, row above, with y growing downwards. Neighbours outside
    // the grid are left out rather than returned as null, so a corner piece such as 0x0 yields two
    // names.
    EXPECT_EQ(Names(world.punch.GetNeighborPieces(*world.punch.GetPiece(1, 1))),
        (std::vector<std::string>{"punch_2x1", "punch_0x1", "punch_1x2", "punch_1x0"}));
    EXPECT_EQ(Names(world.punch.GetNeighborPieces(*world.punch.GetPiece(0, 0))),
        (std::vector<std::string>{"punch_1x0", "punch_0x1"}));
    EXPECT_EQ(Names(world.punch.GetNeighborPieces(*world.punch.GetPiece(2, 2))),
        (std::vector<std::string>{"punch_1x2", "punch_2x1"}));
}

TEST_F(Grid3x3, InitializeEmptiesTheRegistryButKeepsTheGrid)
{
    // The piece objects still exist after this; the punch's lookup forgets them, while Columns and
    // Rows keep giving 3 * 3 = 9.
    world.punch.Initialize();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(world.punch.GetPiece(x, y), nullptr);
    }
    EXPECT_EQ(world.punch.NumberOfPieces(), 9);
}

TEST_F(Grid3x3, ASecondPieceAtATakenPositionIsRefused)
{
    // The position comes from the end of the name, so other_1x1 asks for the cell that punch_1x1
    // holds. The throw must leave the first holder registered.
    EXPECT_THROW(MakePiece(world, {"other_1x1"}), PunchError);
    EXPECT_EQ(world.punch.GetPiece(1, 1)->Owner().Name(), "punch_1x1");
}

TEST_F(Grid3x3, ADestroyedPieceCountsAsNone)
{
    engine::Destroy(world.punch.GetPiece(1, 1)->Owner());
    world.Step();
    EXPECT_EQ(world.punch.GetPiece(1, 1), nullptr);
    // Piece 1x0 has 2x0 and 0x0 beside it and nothing above; the destroyed 1x1 below it must be
    // skipped, not returned as a dangling pointer.
    EXPECT_EQ(Names(world.punch.GetNeighborPieces(*world.punch.GetPiece(1, 0))),
        (std::vector<std::string>{"punch_2x0", "punch_0x0"}));
}

TEST(PunchTest, TargetPositionsRelativeToThePictureCentre)
{
    BoardWorld world;
    world.punch.Initialize();
    // 1000 x 1000 pixels at 50 pixels per unit.
    struct Case {
        board_test::PieceShape shape;
        engine::Vector3 target;
    };
    // A shape is name, width, height, then corner X and Y. The first has its centre at (125, 100),
    // so x is (125 - 500) / 50 = -7.5 and y is -(100 - 500) / 50 = 8, since picture y runs down
    // and scene y runs up. The second is centred on the picture's middle and lands on zero.
    const Case cases[] = {
        {{"a_0x0", 250, 200, 0, 0}, {-7.5f, 8.0f, 0.0f}},
        {{"b_1x0", 200, 100, 400, 450}, {0.0f, 0.0f, 0.0f}},
        {{"c_2x0", 100, 100, 850, 900}, {8.0f, -9.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const PuzzlePiece& piece = MakePiece(world, c.shape);
        const engine::Vector3 t = piece.GetPunch().GetPieceTargetPosition(piece);
        EXPECT_NEAR(t.x, c.target.x, 1e-5f) << c.shape.Name;
        EXPECT_NEAR(t.y, c.target.y, 1e-5f) << c.shape.Name;
        EXPECT_EQ(t.z, 0.0f);
    }
    EXPECT_EQ(world.punch.ConvertPunchCoordinateToScene(100.0f, 50.0f), engine::Vector2(2.0f, -1.0f));
}

TEST(GameSetupTest, DefaultsAndMotifPath)
{
    GameSetup setup;
    EXPECT_EQ(setup.PunchID, "3x2");
    EXPECT_EQ(setup.Edition, "Comics");
    EXPECT_EQ(setup.GetMotifPath(), "Textures/Motifs_Comics/00000_Mices");
    setup.Edition = "Animals";
    setup.Motif = "M";
    EXPECT_EQ(setup.GetMotifPath(), "Textures/Motifs_Animals/M");
    EXPECT_EQ(GameSetup::PuzzleLayout, PuzzleLayout::SpawnAroundSnapPreview);
    EXPECT_FLOAT_EQ(GameSetup::MOVE_ANIMATION_TIME, 0.1f);
}

TEST(PunchConfigTest, ReadsRecordsAndRefusesBrokenOnes)
{
    BoardWorld world;
    const auto good = PunchConfig::FromJson(nlohmann::json::parse(
        R"({"Width": 1440, "Height": 1080, "_puzzlePieceConfigs": [{"row": 1, "column": 2, "X": 30, "Y": 40}]})"), "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Width, 1440);
    // The record order is row, column, X, Y, while piece names and grid keys put the column first.
    EXPECT_EQ(good->PuzzlePieceConfigs(), (std::vector<PuzzlePieceConfig>{{1, 2, 30, 40}}));

    // In turn: not an object, no Width, a Width that is text, no piece list, a piece without Y, a
    // fractional row, and a Width beyond the 32-bit range, which must be refused rather than cut
    // down to another number.
    const char* broken[] = {
        R"([1, 2])",
        R"({"Height": 1080, "_puzzlePieceConfigs": []})",
        R"({"Width": "wide", "Height": 1080, "_puzzlePieceConfigs": []})",
        R"({"Width": 1440, "Height": 1080})",
        R"({"Width": 1440, "Height": 1080, "_puzzlePieceConfigs": [{"row": 0, "column": 0, "X": 0}]})",
        R"({"Width": 1440, "Height": 1080, "_puzzlePieceConfigs": [{"row": 0.5, "column": 0, "X": 0, "Y": 0}]})",
        R"({"Width": 99999999999, "Height": 1080, "_puzzlePieceConfigs": []})",
    };
    for (const char* text : broken) {
        engine::Log::Reset();
        EXPECT_FALSE(PunchConfig::FromJson(nlohmann::json::parse(text), "broken")) << text;
        EXPECT_TRUE(BoardWorld::LogContains(engine::LogLevel::Warning, "PunchConfig: broken")) << text;
    }
}

// Sizes, columns and rows far outside any punch are refused with what is wrong, so the grid size
// computed from them cannot overflow.
TEST(PunchConfigTest, AbsurdSizesColumnsRowsAndCornersAreRefusedWithAMessage)
{
    BoardWorld world;
    // The size text is spliced in right after the Width key, so it carries the width and then the
    // whole Height entry.
    const struct {
        const char* size; // "Width": ..., "Height": ...
        const char* piece;
        const char* message; // null: accepted
    } cases[] = {
        {"16384, \"Height\": 1", R"({"row": 99, "column": 99, "X": -16384, "Y": 16384})", nullptr},
        {"0, \"Height\": 1080", R"({"row": 0, "column": 0, "X": 0, "Y": 0})", "has a picture of 0x1080 pixels"},
        {"1440, \"Height\": 16385", R"({"row": 0, "column": 0, "X": 0, "Y": 0})", "each side must be from 1 to 16384"},
        {"1440, \"Height\": 1080", R"({"row": 0, "column": 2147483647, "X": 0, "Y": 0})", "has column 2147483647 and row 0"},
        {"1440, \"Height\": 1080", R"({"row": 100, "column": 0, "X": 0, "Y": 0})", "both must be from 0 to 99"},
        {"1440, \"Height\": 1080", R"({"row": -1, "column": 0, "X": 0, "Y": 0})", "and row -1"},
        {"1440, \"Height\": 1080", R"({"row": 0, "column": 0, "X": -2147483648, "Y": 0})", "further than 16384 pixels out"},
    };
    // The first case sits exactly on the limits and passes; 16385 pixels and row 100 go one past
    // them. Columns and rows up to 99 bound the grid at 100 * 100 = 10000 pieces. The corner
    // -2147483648 has no positive counterpart in 32 bits, so a distance check that merely negated
    // it would overflow.
    for (const auto& c : cases) {
        engine::Log::Reset();
        const std::string text =
            std::string(R"({"Width": )") + c.size + R"(, "_puzzlePieceConfigs": [)" + c.piece + "]}";
        const auto config = PunchConfig::FromJson(nlohmann::json::parse(text), "odd");
        EXPECT_EQ(config.has_value(), c.message == nullptr) << text;
        if (c.message) {
            EXPECT_TRUE(BoardWorld::LogContains(engine::LogLevel::Warning, std::string("PunchConfig: odd"))) << text;
            EXPECT_TRUE(BoardWorld::LogContains(engine::LogLevel::Warning, c.message)) << text;
        }
    }
}

TEST(PunchConfigTest, TheShippedRecordsLoad)
{
    BoardWorld world;
    for (const char* id : {"3x2", "4x3", "5x4", "7x5"}) {
        const auto config = PunchConfig::Load(id);
        ASSERT_TRUE(config) << id;
        EXPECT_EQ(config->Width, 1440);
        EXPECT_EQ(config->Height, 1080);
    }
    EXPECT_FALSE(PunchConfig::Load("9x9"));
    EXPECT_FALSE(PunchConfig::Load("../../etc/passwd"));
}

} // namespace
