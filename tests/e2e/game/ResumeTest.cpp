// A puzzle left unfinished continues where it was when it is chosen again.
#include "AppWorld.h"

#include "game/gameplay/Game.h"
#include "game/gameplay/GameMenu.h"

#include <gtest/gtest.h>

namespace {

using Json = StateSnapshot::Json;

constexpr const char* GAME_KEY = "00001_KittenGarden_5x4";

// Where every piece of the board lies, as the saved game would keep it: position, tilt, lock.
struct Lying {
    double X = 0;
    double Y = 0;
    double Rotation = 0;
    bool Locked = false;
};

std::map<std::string, Lying> BoardOf(const Json& snapshot)
{
    std::map<std::string, Lying> board;
    for (const auto& [name, piece] : snapshot["game"]["pieces"].items()) {
        const std::string cell = std::to_string(piece["x"].get<int>()) + "x" + std::to_string(piece["y"].get<int>());
        board[cell] = {piece["position"][0].get<double>(), piece["position"][1].get<double>(),
            piece["rotation"].get<double>(), !piece["pickup"].get<bool>()};
    }
    return board;
}

std::map<std::string, Lying> SavedBoardOf(const Json& snapshot)
{
    std::map<std::string, Lying> board;
    for (const auto& [cell, piece] : snapshot["savedGames"]["games"][GAME_KEY]["pieces"].items()) {
        board[cell] = {piece["position"][0].get<double>(), piece["position"][1].get<double>(),
            piece["rotation"].get<double>(), piece["locked"].get<bool>()};
    }
    return board;
}

void ExpectSameBoard(const std::map<std::string, Lying>& actual, const std::map<std::string, Lying>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [cell, lying] : expected) {
        SCOPED_TRACE("piece " + cell);
        const auto it = actual.find(cell);
        ASSERT_NE(it, actual.end());
        EXPECT_NEAR(it->second.X, lying.X, 1e-3);
        EXPECT_NEAR(it->second.Y, lying.Y, 1e-3);
        // A snapped piece lies straight; a loose one at its tilt (rotation is read in degrees 0-360).
        EXPECT_NEAR(std::fmod(it->second.Rotation + 360.0, 360.0), std::fmod(lying.Rotation + 360.0, 360.0), 1e-3);
        EXPECT_EQ(it->second.Locked, lying.Locked);
    }
}

// A drag of the piece at `cell` by finger 0 to the screen position, lifted there.
std::string DragTo(const Json& snapshot, const std::string& pieceName, double x, double y)
{
    const Json& screen = snapshot["game"]["pieces"][pieceName]["screen"];
    return "touch down 0 " + std::to_string(screen[0].get<double>()) + " " + std::to_string(screen[1].get<double>()) +
           "\nframes 1\ntouch move 0 " + std::to_string(x) + " " + std::to_string(y) +
           "\nframes 2\ntouch up 0\nframes 2\n";
}

TEST(Resume, AGameLeftByTheBackKeyComesBackPieceForPieceAndAWonOneIsForgotten)
{
    e2e::AppWorld app(2400, 1080, 400.0f);
    ASSERT_EQ(app.Run(e2e::ToDetailView("Animals", 1, "5x4") + "click DetailView/Content/PlayButton\n"
                                                               "until 20 /game/state Running\n"),
        ScriptRunner::SUCCESS)
        << app.Messages;
    std::string half;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 2; ++y) half += "place " + std::to_string(x) + "x" + std::to_string(y) + " 0.3\n";
    }
    ASSERT_EQ(app.Run(half), ScriptRunner::SUCCESS) << app.Messages;
    // One loose piece dropped astray, so not every loose piece lies where the layout put it.
    ASSERT_EQ(app.Run(DragTo(app.Snapshot(), "punch_5x4_2x3", 1500, 300) + "wait 0.5\n"), ScriptRunner::SUCCESS)
        << app.Messages;

    const Json before = app.Snapshot();
    ASSERT_EQ(before["game"]["lockedCount"], 10);
    ASSERT_EQ(app.Run("key back\nuntil 5 /game/playing false\n"), ScriptRunner::SUCCESS) << app.Messages;
    const Json left = app.Snapshot();
    ASSERT_EQ(left["savedGames"]["count"], 1);
    ExpectSameBoard(SavedBoardOf(left), BoardOf(before));
    EXPECT_EQ(left["savedGames"]["games"][GAME_KEY]["pieceMoved"], true);

    ASSERT_EQ(app.Run("wait 1\nclick Thumbnail1\nwait 1\nclick SelectPunchItem_5x4\nwait 0.5\n"
                      "click DetailView/Content/PlayButton\nuntil 20 /game/state Running\n"),
        ScriptRunner::SUCCESS)
        << app.Messages;
    const Json resumed = app.Snapshot();
    ExpectSameBoard(BoardOf(resumed), SavedBoardOf(left));
    EXPECT_EQ(resumed["game"]["currentSnappedSortingOrder"], left["savedGames"]["games"][GAME_KEY]["snappedSortingOrder"]);
    // The child moved pieces before: no dragging hint however long the board lies still.
    ASSERT_EQ(app.Run("wait 8\n"), ScriptRunner::SUCCESS);
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_FALSE(Game::Instance()->GameMenu->IsShowingPuzzlePieceDraggingHint());

    std::string rest;
    for (int y = 2; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) rest += "place " + std::to_string(x) + "x" + std::to_string(y) + " 0.3\n";
    }
    ASSERT_EQ(app.Run(rest + "expect /game/state GameOver\nwait 1\n"), ScriptRunner::SUCCESS) << app.Messages;
    const Json won = app.Snapshot();
    EXPECT_EQ(won["preferences"]["Lurvanetto_Star_00001_KittenGarden_5x4"], 1);
    EXPECT_EQ(won["savedGames"]["count"], 0);
}

} // namespace
