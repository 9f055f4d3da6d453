#include "tests/e2e/game/AppWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sys/resource.h>

namespace {

using Json = StateSnapshot::Json;

struct Screen {
    const char* name;
    int width;
    int height;
    float dpi;
};

// A phone (2.7 inches on the short side) and a tablet (5.8 inches).
constexpr Screen PHONE{"Phone", 2400, 1080, 400.0f};
constexpr Screen TABLET{"Tablet", 2048, 1536, 264.0f};

struct GameCase {
    const char* edition;
    const char* motif; // the gallery's second motif of the edition
    const char* punch;
    int columns;
    int rows;
    Screen screen;
};

// Names the case in test output, instead of its bytes.
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.edition << " " << c.punch << " on a " << c.screen.name; }

std::string Gallery(const std::string& rest)
{
    return "/objects/MainMenuCanvas~1Gallery~1SafeArea~1ScrollRow~1Viewport~1Content~1Thumbnail1~1" + rest;
}

int Count(const Json& effects, const std::string& clip)
{
    int n = 0;
    for (const Json& e : effects) n += e["clip"] == clip ? 1 : 0;
    return n;
}

class WholeApp : public ::testing::TestWithParam<GameCase> {};

// From the splash through the title, the gallery and the detail view into a game, every piece
// dragged home by a finger, the star stored and shown, and back in the gallery.
TEST_P(WholeApp, FromTheSplashToAWonGameAndBackToTheGallery)
{
    const GameCase& c = GetParam();
    e2e::AppWorld app(c.screen.width, c.screen.height, c.screen.dpi);
    const std::string punch = c.punch;
    const int pieces = c.columns * c.rows;
    const std::string script = e2e::ToDetailView(c.edition, 1, punch)
                               + "click DetailView/Content/PlayButton\n"
                                 "until 20 /game/state Running\n"
                               + e2e::PlaceAll(c.columns, c.rows, 0.2)
                               + "expect /game/state GameOver\n"
                                 "until 15 /objects/Game~1GameMenu~1SafeArea~1RestartButton/activeInHierarchy true\n"
                                 "until 3 /interactionBlock false\n"
                                 "dump\n"
                                 "click GameMenu/SafeArea/BackButton\n"
                                 "until 5 /game/playing false\n"
                                 "until 3 /objects/MainMenuCanvas~1Gallery/activeInHierarchy true\n";
    ASSERT_EQ(app.Run(script), ScriptRunner::SUCCESS) << app.Messages;

    // The finished board, as the dump after the celebration shows it.
    const Json won = Json::parse(app.Output);
    EXPECT_EQ(won["game"]["setup"]["edition"], c.edition);
    EXPECT_EQ(won["game"]["setup"]["motif"], c.motif);
    EXPECT_EQ(won["game"]["pieceCount"], pieces);
    EXPECT_EQ(won["game"]["lockedCount"], pieces);
    for (const auto& [name, piece] : won["game"]["pieces"].items()) {
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(piece["position"][axis].get<double>(), piece["target"][axis].get<double>(), 1e-3) << name;
        }
        EXPECT_EQ(piece["renderState"], "Finished") << name;
    }

    // One star for this motif and punch, and nothing else stored but the star.
    const Json after = app.Snapshot();
    const std::string star = std::string("Lurvanetto_Star_") + c.motif + "_" + punch;
    EXPECT_EQ(after["preferences"], Json({{star, 1}}));
    for (const char* other : {"3x2", "4x3", "5x4", "7x5"}) {
        const Json* sprite = Script::Resolve(after, Gallery(std::string("Star_") + other + "/ui/sprite"));
        ASSERT_NE(sprite, nullptr) << other;
        EXPECT_EQ(*sprite, other == punch ? "star_filled" : "star_empty") << other;
    }
    // Every pick-up snapped, the jingle once, and no error on the way.
    EXPECT_EQ(Count(after["effects"], "kids_drag"), pieces);
    EXPECT_EQ(Count(after["effects"], "kids_snap"), pieces);
    EXPECT_EQ(Count(after["effects"], "kids_comics_win"), 1);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(after["game"]["playing"], false);
}

std::vector<GameCase> EveryEditionPunchAndScreen()
{
    std::vector<GameCase> cases;
    struct Punch {
        const char* id;
        int columns;
        int rows;
    };
    for (const Screen& screen : {PHONE, TABLET}) {
        for (const auto& [edition, motif] : {std::pair{"Animals", "00001_KittenGarden"}, std::pair{"Comics", "00101_Rocket"}}) {
            for (const Punch& p : {Punch{"3x2", 3, 2}, Punch{"4x3", 4, 3}, Punch{"5x4", 5, 4}, Punch{"7x5", 7, 5}}) {
                cases.push_back({edition, motif, p.id, p.columns, p.rows, screen});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEditionAndPunch, WholeApp, ::testing::ValuesIn(EveryEditionPunchAndScreen()),
    [](const ::testing::TestParamInfo<GameCase>& info) {
        std::string name = std::string(info.param.edition) + "_" + info.param.punch + "_" + info.param.screen.name;
        for (char& ch : name) {
            if (ch == 'x') ch = 'X';
        }
        return name;
    });

// The punch archive is read by the engine's work queue; on a platform without threads the same
// queue runs inside the frame. A game played both ways takes the same frames to the same board.
TEST(BackgroundWork, AGameTakesTheSameFramesWithReadsOnAWorkerOrInTheFrame)
{
    const std::string script = e2e::ToDetailView("Comics", 1, "4x3")
                               + "click DetailView/Content/PlayButton\n"
                                 "until 20 /game/state Running\n"
                                 "dump\n"
                               + e2e::PlaceAll(4, 3, 0.2) + "expect /game/state GameOver\n";
    std::string dumps[2];
    std::uint64_t frames[2] = {0, 0};
    const engine::WorkQueue::Mode modes[2] = {engine::WorkQueue::Mode::WorkerThread, engine::WorkQueue::Mode::MainThread};
    for (int i = 0; i < 2; ++i) {
        e2e::AppWorld app(1920, 1080, 160.0f, "en-US", modes[i]);
        ASSERT_EQ(app.Run(script), ScriptRunner::SUCCESS) << app.Messages;
        EXPECT_EQ(app.world.Engine().Work().Pending(), 0u);
        dumps[i] = app.Output;
        frames[i] = app.world.Clock().FrameCount();
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_FALSE(dumps[0].empty());
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A hundred games in a row, each loaded, won and left: the pieces and their textures go at every
// quit, so memory stays flat (run under the sanitizer build, its leak check covers the rest).
TEST(ManyGames, AHundredGamesInARowKeepMemoryFlat)
{
    e2e::AppWorld app(1920, 1080, 160.0f);
    // Long frames: the same flow in fewer steps.
    app.SetFrameTime(0.05);
    const std::string oneGame = "click DetailView/Content/PlayButton\n"
                                "until 20 /game/state Running\n"
                                + e2e::PlaceAll(3, 2, 0.1)
                                + "until 15 /objects/Game~1GameMenu~1SafeArea~1RestartButton/activeInHierarchy true\n"
                                  "until 3 /interactionBlock false\n"
                                  "click GameMenu/SafeArea/BackButton\n"
                                  "until 5 /game/playing false\n"
                                  "wait 0.5\n"
                                  "click Thumbnail1\n"
                                  "until 3 /objects/MainMenuCanvas~1DetailViewArea~1DetailView/activeInHierarchy true\n"
                                  "wait 0.5\n";
    ASSERT_EQ(app.Run(e2e::ToDetailView("Animals", 1, "3x2")), ScriptRunner::SUCCESS) << app.Messages;
    ASSERT_EQ(app.Run("repeat 10\n" + oneGame + "end\n"), ScriptRunner::SUCCESS) << app.Messages;
    const long afterTen = PeakKilobytes();
    ASSERT_EQ(app.Run("repeat 90\n" + oneGame + "end\n"), ScriptRunner::SUCCESS) << app.Messages;
    const long afterHundred = PeakKilobytes();
    // A game's pieces and motif take several megabytes; keeping them would show here at once.
    EXPECT_LT(afterHundred - afterTen, 16 * 1024) << "peak grew from " << afterTen << " kB to " << afterHundred << " kB";
    const Json snapshot = app.Snapshot();
    EXPECT_EQ(Count(snapshot["effects"], "kids_comics_win"), 100);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

} // namespace
