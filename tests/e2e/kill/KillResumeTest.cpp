// The headless game killed at random moments of play, again and again, and started anew each
// time: what it left on disk is always the last game it reported saved or the one it was
// saving, whole, and the next start continues it without a warning.
#include "game/app/SavedGames.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int g_kills = 100;
std::mutex g_storeLock;
constexpr int WORKERS = 4;
constexpr const char* MOTIF = "00001_KittenGarden";
constexpr const char* PUNCH = "4x3";

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The play: to the 4x3 game of the first Animals motif (continuing it when it was saved), then
// drags from random spots to random spots, each long enough for its drop to be saved.
std::string PlayScript(std::mt19937& random)
{
    std::string text = "until 15 /scene MainMenu\n"
                       "until 5 /objects/MainMenuCanvas~1TitleScreen/activeInHierarchy true\n"
                       "wait 1\nclick PlayButtonAnimals\n"
                       "until 3 /objects/MainMenuCanvas~1Gallery/activeInHierarchy true\n"
                       "wait 1\nclick Thumbnail1\n"
                       "until 3 /objects/MainMenuCanvas~1DetailViewArea~1DetailView/activeInHierarchy true\n"
                       "wait 1\nclick SelectPunchItem_4x3\nwait 0.5\nclick DetailView/Content/PlayButton\n"
                       "until 20 /game/state Running\nmark playing\n";
    std::uniform_int_distribution<int> x(100, 1180);
    std::uniform_int_distribution<int> y(100, 700);
    // Longer than any kill waits, so the game is always killed in play.
    text += "repeat 100\n";
    for (int i = 0; i < 40; ++i) {
        text += "touch down 0 " + std::to_string(x(random)) + " " + std::to_string(y(random)) + "\nframes 1\n";
        text += "touch move 0 " + std::to_string(x(random)) + " " + std::to_string(y(random)) + "\nframes 1\n";
        text += "touch up 0\nframes 2\n";
    }
    text += "end\n";
    return text;
}

pid_t StartGame(const std::filesystem::path& folder)
{
    const std::string script = (folder / "play.script").string();
    const std::string prefs = (folder / "prefs").string();
    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // --verbose: each save's information line is how the run learns what was saved.
    std::vector<std::string> args{LURV_GAME_EXECUTABLE, "--headless", "--verbose", "--script", script, "--seed", "1",
        "--prefs-dir", prefs, "--frame-time", "0.1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// The checksums the game reported saved, oldest first, and whether the log holds a warning.
std::vector<std::string> ReportedSaves(const std::string& log, bool& warned)
{
    std::vector<std::string> saves;
    std::istringstream lines(log);
    std::string line;
    warned = false;
    const std::string saved = "[info] SavedGames: saved ";
    while (std::getline(lines, line)) {
        if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) warned = true;
        if (line.rfind(saved, 0) == 0) saves.push_back(line.substr(line.rfind(' ') + 1));
    }
    return saves;
}

struct Figures {
    int Kills = 0;
    int KillsInPlay = 0;
    int Saves = 0;
    int LandedUnreported = 0;
    int Resumed = 0;
    int Won = 0;
    std::vector<std::string> Failures;
};

void Worker(int index, int kills, Figures& figures)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lurv-kill-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        figures.Failures.push_back("no folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    std::mt19937 random(7919u * static_cast<unsigned>(index + 1));
    std::uniform_int_distribution<int> playMillis(0, 1500);
    std::string lastSaved; // the checksum of the newest game known to be on disk
    for (int kill = 0; kill < kills; ++kill) {
        std::ofstream(folder / "play.script") << PlayScript(random);
        const pid_t child = StartGame(folder);
        if (child < 0) {
            figures.Failures.push_back("the game did not start");
            break;
        }
        // Killed at a random moment once the play has begun (or after a minute in any case: a
        // sanitizer build on a loaded machine can take many seconds to reach the game).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool playing = false;
        while (!playing && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            playing = ReadText(folder / "log.txt").find("mark playing") != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(playMillis(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++figures.Kills;
        figures.KillsInPlay += playing && WIFSIGNALED(status) ? 1 : 0;

        const std::string log = ReadText(folder / "log.txt");
        bool warned = false;
        const std::vector<std::string> saves = ReportedSaves(log, warned);
        const std::string trace = "worker " + std::to_string(index) + ", kill " + std::to_string(kill) + ": ";
        if (warned) {
            std::string lines;
            std::istringstream all(log);
            for (std::string line; std::getline(all, line);) {
                if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) lines += line + "\n";
            }
            figures.Failures.push_back(trace + "the game warned:\n" + lines);
        }
        figures.Saves += static_cast<int>(saves.size());
        if (!lastSaved.empty() && playing) ++figures.Resumed;
        if (!saves.empty()) lastSaved = saves.back();

        // The log is the process's one; the workers read the store in turn.
        const std::lock_guard<std::mutex> lock(g_storeLock);
        engine::Log::Reset();
        SavedGames store;
        store.Open(folder / "prefs" / SavedGames::FOLDER_NAME);
        for (const engine::LogEntry& entry : engine::Log::Entries()) {
            if (entry.Level != engine::LogLevel::Info) figures.Failures.push_back(trace + entry.Text);
        }
        const std::optional<SavedGame> game = store.Find(MOTIF, PUNCH);
        if (!game) {
            // Drops at random finish the puzzle now and then: its star is stored, its save deleted.
            const bool won = ReadText(folder / "prefs" / "prefs.txt").find("Lurvanetto_Star_") != std::string::npos;
            if (!lastSaved.empty() && !won) figures.Failures.push_back(trace + "the saved game is gone");
            if (won && !lastSaved.empty()) ++figures.Won;
            if (won) {
                std::filesystem::remove(folder / "prefs" / "prefs.txt");
                std::filesystem::remove(folder / "prefs" / "prefs.txt.bak");
            }
            lastSaved.clear();
            continue;
        }
        if (game->Pieces.size() != 12) figures.Failures.push_back(trace + "a saved game of another size");
        const std::string text = game->Serialize();
        const std::string onDisk = text.substr(text.rfind(' ') + 1, 8);
        if (onDisk != lastSaved) {
            // The save in flight may have landed before it was reported; nothing older may be there.
            for (const std::string& older : saves) {
                if (older == onDisk) figures.Failures.push_back(trace + "an older save came back");
            }
            ++figures.LandedUnreported;
            lastSaved = onDisk;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST(KillResume, EveryRestartAfterSigkillFindsTheLastSavedGameWhole)
{
    engine::Log::SetEcho(false);
    std::vector<Figures> figures(WORKERS);
    std::vector<std::thread> workers;
    const auto start = std::chrono::steady_clock::now();
    for (int w = 0; w < WORKERS; ++w) {
        const int kills = g_kills / WORKERS + (w < g_kills % WORKERS ? 1 : 0);
        workers.emplace_back(Worker, w, kills, std::ref(figures[w]));
    }
    for (std::thread& t : workers) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Log::SetEcho(true);

    Figures total;
    for (const Figures& f : figures) {
        total.Kills += f.Kills;
        total.KillsInPlay += f.KillsInPlay;
        total.Saves += f.Saves;
        total.LandedUnreported += f.LandedUnreported;
        total.Resumed += f.Resumed;
        total.Won += f.Won;
        for (const std::string& failure : f.Failures) ADD_FAILURE() << failure;
    }
    std::printf("%d kills (%d during play) in %.1f s: %d saves reported, %d starts continued a saved game, "
                "%d kills fell after a save landed but before it was reported, %d games were won\n",
        total.Kills, total.KillsInPlay, seconds, total.Saves, total.Resumed, total.LandedUnreported, total.Won);
    EXPECT_EQ(total.Kills, g_kills);
    EXPECT_GT(total.Saves, 0);
    EXPECT_GT(total.Resumed, 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kills") == 0 && i + 1 < argc) g_kills = std::max(WORKERS, std::atoi(argv[++i]));
        else rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    // GoogleTest moves the arguments down over the ones it takes, up to the closing null.
    rest.push_back(nullptr);
    ::testing::InitGoogleTest(&count, rest.data());
    return RUN_ALL_TESTS();
}
