// The saved games: their file format, and the store that keeps one per motif and punch.
#include "game/app/SavedGames.h"

#include "engine/prefs/ClosingLine.h"
#include "tests/engine/prefs/PrefsTestFolder.h"
#include "tests/game/localisation/LogCapture.h"
#include "tests/support/AppOnWorld.h"
#include "tests/support/MemoryPrivateStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Makes a full 4 by 3 game of 12 pieces. The generation changes the game's sorting order and each
// piece's X position, so comparing two games tells which save was kept.
SavedGame Sample(int generation = 1)
{
    SavedGame game;
    game.Motif = "00001_KittenGarden";
    game.Punch = "4x3";
    game.Edition = "Animals";
    game.PlayZoom = 11.0f;
    game.SortingOrder = 17 + generation;
    game.SnappedSortingOrder = 4;
    game.PieceMoved = true;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            SavedPiece p;
            p.X = x;
            p.Y = y;
            // Positions with many digits show whether the text form loses precision, since the
            // games are later compared for exact equality.
            p.PositionX = -7.123456f + static_cast<float>(x) * 3.1f + 0.001f * static_cast<float>(generation);
            p.PositionY = 2.5f - static_cast<float>(y) * 1.7f;
            p.Rotation = (x + y) % 2 ? -7 : 9;
            p.Locked = x == 0;
            p.SortingOrder = x * 10 + y;
            game.Pieces.push_back(p);
        }
    }
    return game;
}

// The text of `game` with its closing line made to fit whatever the body now says.
std::string Resealed(std::string body, std::size_t pieces)
{
    // An edited body without a fitting closing line would be refused for that alone, before its
    // content was judged. The count is the caller's, so a test can also give a wrong one.
    engine::ClosingLine::Append(body, pieces);
    return body;
}

// Cuts off the closing line, so that a test can change the rest and seal it anew.
std::string BodyOf(const SavedGame& game)
{
    std::string text = game.Serialize();
    return text.substr(0, text.rfind("end "));
}

// Overwrites the file directly, past the store, so no backup is made and no closing line is
// mended.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SavedGameFormat, ReadsBackExactlyAndDetectsEveryCutAndFlippedByte)
{
    const SavedGame game = Sample();
    const std::string text = game.Serialize();
    SavedGame read;
    std::string problem;
    ASSERT_TRUE(SavedGame::Parse(text, read, problem)) << problem;
    EXPECT_EQ(read, game);

    // Tries each shorter beginning, from the empty text to the one that lacks just the last
    // character.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        EXPECT_FALSE(SavedGame::Parse(text.substr(0, cut), read, problem)) << "cut at " << cut;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string damaged = text;
        // Flips a single bit. A letter only changes its case this way, which must be noticed too.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        EXPECT_FALSE(SavedGame::Parse(damaged, read, problem)) << "byte " << i << " flipped";
    }
}

TEST(SavedGameFormat, WholeFilesWithImpossibleContentAreRefused)
{
    const std::string body = BodyOf(Sample());
    const std::string firstPiece = "piece 0 0 ";
    struct Case {
        const char* what;
        std::string text;
    };
    std::string zoomZero = body;
    zoomZero.replace(zoomZero.find("zoom 11"), 7, "zoom 0");
    // Appends a copy of the first piece's line; the added 1 takes its line break along. The text
    // is sealed for 13 pieces below, so the count fits and the duplicate is the only fault.
    std::string twice = body + body.substr(body.find(firstPiece), body.find('\n', body.find(firstPiece)) -
                                                                       body.find(firstPiece) + 1);
    std::string offGrid = body;
    offGrid.replace(offGrid.find(firstPiece), firstPiece.size(), "piece 999 0 ");
    std::string notANumber = body;
    notANumber.replace(notANumber.find(firstPiece), firstPiece.size(), "piece 0 0 nan ");
    std::string newer = body;
    newer.replace(0, 11, "lurv-game 2");
    // The number is the piece count written into the closing line. It fits the body in all cases
    // but the one about the count, where 12 pieces are sealed as 11.
    const Case cases[] = {
        {"a play zoom of nothing", Resealed(zoomZero, 12)},
        {"a piece stored twice", Resealed(twice, 13)},
        {"a piece off any grid", Resealed(offGrid, 12)},
        {"a position that is not a number", Resealed(notANumber, 12)},
        {"a piece count that differs", Resealed(body, 11)},
        {"a newer format", Resealed(newer, 12)},
    };
    for (const Case& c : cases) {
        SavedGame read;
        std::string problem;
        EXPECT_FALSE(SavedGame::Parse(c.text, read, problem)) << c.what;
        // A refusal has to give its reason, not just fail.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

TEST(SavedGamesStore, FileNamesStayInTheFolderAndNeverClash)
{
    // The underscore parts motif and punch, so one inside a name is written as %5F. Dots and
    // slashes are written as codes too, so a name cannot lead out of the folder.
    EXPECT_EQ(SavedGames::FileNameFor("00001_KittenGarden", "5x4"), "00001%5FKittenGarden_5x4.game");
    EXPECT_EQ(SavedGames::FileNameFor("../../etc", "x"), "%2E%2E%2F%2E%2E%2Fetc_x.game");
    // Joined plainly, both pairs would read a_b_c. With the codes they become a%5Fb_c and a_b%5Fc.
    EXPECT_NE(SavedGames::FileNameFor("a_b", "c"), SavedGames::FileNameFor("a", "b_c"));
}

TEST(SavedGamesStore, KeepsOneGamePerMotifAndPunchAcrossARestart)
{
    LogCapture log;
    prefs_test::TempFolder folder;
    const std::filesystem::path games = folder.Path() / "games";
    {
        // The first store is gone before the second opens, so what is found later was read from
        // the files.
        SavedGames store;
        ASSERT_TRUE(store.Open(games));
        ASSERT_TRUE(store.Store(Sample(1)));
        // The same motif and punch again: this save replaces the first, so three saves leave two
        // games.
        ASSERT_TRUE(store.Store(Sample(2)));
        SavedGame other = Sample(3);
        other.Punch = "3x2";
        ASSERT_TRUE(store.Store(other));
        EXPECT_EQ(store.All().size(), 2u);
    }
    SavedGames reopened;
    ASSERT_TRUE(reopened.Open(games));
    EXPECT_EQ(reopened.Find("00001_KittenGarden", "4x3"), Sample(2));
    EXPECT_TRUE(reopened.Has("00001_KittenGarden", "3x2"));
    EXPECT_TRUE(reopened.HasAnyPunch("00001_KittenGarden"));
    // The beginning of a motif's name is not enough; the whole name must match.
    EXPECT_FALSE(reopened.HasAnyPunch("00001_Kitten"));

    // The second save left a backup beside the file. Both must go, or the next Open could bring
    // the removed game back from the backup.
    reopened.Remove("00001_KittenGarden", "4x3");
    const std::filesystem::path file = games / SavedGames::FileNameFor("00001_KittenGarden", "4x3");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".bak"));
    reopened.RemoveAll();
    EXPECT_TRUE(std::filesystem::is_empty(games));
    EXPECT_TRUE(log.Warnings().empty());
}

TEST(SavedGamesStore, ADamagedFileFallsBackToItsBackupThenToAFreshGameWithAWarningNamingIt)
{
    LogCapture log;
    prefs_test::TempFolder folder;
    const std::filesystem::path games = folder.Path() / "games";
    std::filesystem::path file;
    {
        SavedGames store;
        ASSERT_TRUE(store.Open(games));
        ASSERT_TRUE(store.Store(Sample(1)));
        // The second save turns the first into the backup, which is what the damaged file falls
        // back to.
        ASSERT_TRUE(store.Store(Sample(2)));
        file = games / SavedGames::FileNameFor("00001_KittenGarden", "4x3");
    }
    const std::string text = prefs_test::ReadBytes(file);
    // Half a file has lost its closing line, as after a write that was broken off.
    WriteFile(file, text.substr(0, text.size() / 2));
    {
        SavedGames store;
        ASSERT_TRUE(store.Open(games));
        EXPECT_EQ(store.Find("00001_KittenGarden", "4x3"), Sample(1)) << "the backup holds the save before";
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find(file.string()), std::string::npos) << log.Warnings()[0];
    }
    // Now neither copy can be read, so there is no game to offer.
    WriteFile(file.string() + ".bak", "garbage");
    // The log is emptied, so that the single warning counted below belongs to this opening.
    engine::Log::Reset();
    SavedGames store;
    ASSERT_TRUE(store.Open(games));
    EXPECT_FALSE(store.Has("00001_KittenGarden", "4x3"));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("starts afresh"), std::string::npos) << log.Warnings()[0];
    // The next save of that puzzle replaces the damaged file.
    ASSERT_TRUE(store.Store(Sample(3)));
    SavedGames again;
    ASSERT_TRUE(again.Open(games));
    EXPECT_EQ(again.Find("00001_KittenGarden", "4x3"), Sample(3));
}

// Saves handed to a work queue, on a worker thread and on the main thread: the caller only
// serialises, the queue writes in order, the last game handed over for a file is the one kept
// (a removal after a save included), and each landed write is logged once it is reported.
TEST(SavedGamesStore, BackgroundWritesLandInOrderAndTheLastOneWins)
{
    for (const auto mode : {engine::WorkQueue::Mode::WorkerThread, engine::WorkQueue::Mode::MainThread}) {
        SCOPED_TRACE(mode == engine::WorkQueue::Mode::WorkerThread ? "worker thread" : "main thread");
        LogCapture log;
        auto memory = std::make_shared<test::MemoryPrivateStore>();
        engine::WorkQueue work(mode);
        SavedGames store;
        ASSERT_TRUE(store.Open(memory, SavedGames::FOLDER_NAME, &work));
        const std::string name = store.NameFor("00001_KittenGarden", "4x3");
        EXPECT_EQ(name, "games/00001%5FKittenGarden_4x3.game");
        // With a queue, true means that the save was handed over, not that it has been written.
        for (int generation = 1; generation <= 5; ++generation) EXPECT_TRUE(store.Store(Sample(generation)));
        // Only without a worker is it certain that nothing has been written yet; a worker may
        // already have been at it.
        if (mode == engine::WorkQueue::Mode::MainThread) {
            EXPECT_FALSE(memory->Text(name)) << "written in the frame";
        }
        // Flush sees the waiting writes through in both modes, so the store can be read right
        // after it.
        store.Flush();
        ASSERT_TRUE(memory->Text(name));
        SavedGame kept;
        std::string problem;
        ASSERT_TRUE(SavedGame::Parse(*memory->Text(name), kept, problem)) << problem;
        EXPECT_EQ(kept, Sample(5));
        // There may be fewer writes than saves, since a newer game may take the place of one still
        // waiting.
        EXPECT_LE(memory->Writes(), 5);
        const std::vector<std::string> saved = LogCapture::Lines(engine::LogLevel::Info);
        ASSERT_FALSE(saved.empty());
        const std::string text = Sample(5).Serialize();
        // The line ends with the first eight characters of the last word of the closing line,
        // which ties the message to the exact text that was saved.
        EXPECT_EQ(saved.back(), "SavedGames: saved memory:" + name + " " + text.substr(text.rfind(' ') + 1, 8));

        EXPECT_TRUE(store.Store(Sample(6)));
        // The removal comes while the save may still be waiting. Had the save been written after
        // it, the removed game would be back.
        store.Remove("00001_KittenGarden", "4x3");
        store.Flush();
        EXPECT_FALSE(memory->Text(name));
        EXPECT_TRUE(log.Warnings().empty());
    }
}

TEST(SavedGamesStore, AFailedBackgroundWriteIsWarnedOfNamingTheFileAndTheGameStaysInMemory)
{
    LogCapture log;
    auto memory = std::make_shared<test::MemoryPrivateStore>();
    memory->FailWrites(true);
    engine::WorkQueue work;
    SavedGames store;
    ASSERT_TRUE(store.Open(memory, SavedGames::FOLDER_NAME, &work));
    // The save is accepted although the write is going to fail; the failure comes to light later,
    // as a warning.
    EXPECT_TRUE(store.Store(Sample(1)));
    store.Flush();
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "SavedGames: could not save memory:games/00001%5FKittenGarden_4x3.game: the store refuses "
                                 "writes; the game stays in memory");
    EXPECT_EQ(store.Find("00001_KittenGarden", "4x3"), Sample(1));
    // Without a queue the failure is the answer of the save itself.
    SavedGames direct;
    // Opened without a queue, so the write happens inside Store and its result can be returned.
    ASSERT_TRUE(direct.Open(memory));
    EXPECT_FALSE(direct.Store(Sample(2)));
}

// The app's set-up hands saves to the work queue only where it has a worker thread; without
// threads a save is on the store when Store returns, since no later frame may come.
TEST(SavedGamesStore, TheSetUpWritesOffTheFrameOnAWorkerAndAtOnceWithoutThreads)
{
    for (const auto mode : {engine::WorkQueue::Mode::WorkerThread, engine::WorkQueue::Mode::MainThread}) {
        SCOPED_TRACE(mode == engine::WorkQueue::Mode::WorkerThread ? "worker thread" : "main thread");
        AppOptions options;
        // The test keeps its own hold on the store, so it can look inside after the app has
        // closed.
        auto memory = std::make_shared<test::MemoryPrivateStore>();
        options.PrivateStore = memory;
        AppSetup* app = nullptr;
        // The app's set-up runs with this world and connects the shared SavedGames to the memory
        // store, in the way that suits the mode.
        test::World world(test::MakeApp(options, app), mode);
        EXPECT_TRUE(SavedGames::Instance().Store(Sample(1)));
        const std::string name = SavedGames::Instance().NameFor("00001_KittenGarden", "4x3");
        // Nothing is checked at this point for the worker, whose write may or may not have landed
        // yet.
        if (mode == engine::WorkQueue::Mode::MainThread) {
            EXPECT_TRUE(memory->Text(name)) << "written at once";
        }
        // Closing has to wait for saves still on their way, or the last one before quitting would
        // be lost.
        app->Close();
        EXPECT_TRUE(memory->Text(name)) << "on the store once the app has closed";
    }
}

} // namespace
