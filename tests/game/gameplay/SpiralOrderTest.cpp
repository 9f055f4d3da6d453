/*
 * Checks two pure calculations of GameModeController: the order in which a spiral visits the cells
 * of a grid, and the pulse time and scale chosen for a number of pieces. Walk turns the spiral
 * into plain pairs that can be compared with written lists and counted for repeats. No scene or
 * board is needed.
 */
#include "game/gameplay/GameModeController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A set drops repeats, so this equals the length of the walk only when no cell comes twice.
std::size_t Unique(const Cells& cells) { return std::set<std::pair<int, int>>(cells.begin(), cells.end()).size(); }

Cells Walk(int columns, int rows)
{
    Cells cells;
    for (const auto& cell : GameModeController::GetSpiralCells(columns, rows)) cells.emplace_back(cell.X, cell.Y);
    return cells;
}

// The full walk of every punch grid the game ships: each cell once, along the outer ring first.
TEST(SpiralOrder, EveryPunchGridIsWalkedWholeFromTheBottomOfColumnZeroInwards)
{
    struct Case {
        int columns;
        int rows;
        Cells start;
        Cells end;
    };
    // X is the column and Y the row, with the highest row at the bottom. An empty `end` means
    // `start` already lists the whole walk. For 5 by 4 the outer ring takes 14 cells and the last
    // 6 are the 3 by 2 walk moved by (1, 1).
    const std::vector<Case> cases = {
        {3, 2, {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}}, {}},
        {4, 3, {{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 1}, {2, 1}}, {}},
        {5, 4, {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}}, {{1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}}},
        {7, 5, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}},
            {{5, 3}, {4, 3}, {3, 3}, {2, 3}, {2, 2}, {3, 2}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        const Cells walk = Walk(c.columns, c.rows);
        // Must stop the case on failure, since the slices below step into the walk by the lengths
        // of `start` and `end`.
        ASSERT_EQ(walk.size(), static_cast<std::size_t>(c.columns * c.rows));
        EXPECT_EQ(Unique(walk), walk.size()) << "a cell twice";
        EXPECT_EQ(Cells(walk.begin(), walk.begin() + static_cast<std::ptrdiff_t>(c.start.size())), c.start);
        if (!c.end.empty()) {
            EXPECT_EQ(Cells(walk.end() - static_cast<std::ptrdiff_t>(c.end.size()), walk.end()), c.end);
        }
    }
}

// Grids the game does not ship must still end, stay on the grid and never repeat a cell.
TEST(SpiralOrder, OtherGridsEndOnTheGridWithoutRepeats)
{
    // A single cell gives an empty walk, not a walk of one, which is why the loop below accepts
    // fewer cells than the grid has.
    EXPECT_TRUE(Walk(1, 1).empty());
    EXPECT_TRUE(Walk(0, 3).empty());
    EXPECT_TRUE(Walk(3, 0).empty());
    for (int columns = 1; columns <= 9; ++columns) {
        for (int rows = 1; rows <= 9; ++rows) {
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
            const Cells walk = Walk(columns, rows);
            EXPECT_LE(walk.size(), static_cast<std::size_t>(columns * rows));
            EXPECT_EQ(Unique(walk), walk.size());
            for (const auto& [x, y] : walk) {
                EXPECT_TRUE(x >= 0 && x < columns && y >= 0 && y < rows);
            }
        }
    }
}

// More pieces pulse faster and less strongly, yet take longer in all: 7 * 0.2 = 1.4 s for 6
// pieces, 36 * 0.1 = 3.6 s for 35. The total counts one pulse time more than there are pieces. 9,
// which none of the grids above has, gets the same timing as 6.
TEST(PulseTiming, TimeAndScaleByNumberOfPieces)
{
    struct Case {
        int pieces;
        float time;
        float scale;
        float total;
    };
    for (const Case& c : std::vector<Case>{{6, 0.2f, 1.25f, 1.4f}, {12, 0.15f, 1.2f, 1.95f}, {20, 0.12f, 1.15f, 2.52f},
             {35, 0.1f, 1.1f, 3.6f}, {9, 0.2f, 1.25f, 2.0f}}) {
        SCOPED_TRACE(c.pieces);
        const auto timing = GameModeController::GetPulseTiming(c.pieces);
        EXPECT_FLOAT_EQ(timing.Time, c.time);
        EXPECT_FLOAT_EQ(timing.Scale, c.scale);
        EXPECT_NEAR((c.pieces + 1) * timing.Time, c.total, 1e-5f);
    }
}

} // namespace
