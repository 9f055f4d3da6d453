#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"
#include "PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using engine::Preferences;

namespace {

// The complete store of generation `g`: every value names the generation, and the number of
// keys changes with it, so a mix of two saves or a partial one cannot pass for either.
Preferences::Values Generation(int g)
{
    Preferences::Values v;
    v["gen"] = g;
    for (int i = 0; i < 40; ++i) {
        // Room for any int: an optimising build cannot tell that i stays below 100.
        char key[48];
        std::snprintf(key, sizeof key, "Lurvanetto_Star_motif%02d_4x3", i);
        v[key] = g * 100 + i;
    }
    for (int j = 0; j < g % 7; ++j) v["extra" + std::to_string(j)] = std::string(200, static_cast<char>('a' + j));
    v["volume"] = static_cast<float>(g) + 0.5f;
    v["note"] = "generation " + std::to_string(g) + std::string(static_cast<std::size_t>(g % 13) * 50, '.');
    return v;
}

Preferences::Values Stored(const Preferences& p)
{
    Preferences::Values v;
    for (const auto& e : p.Entries()) {
        switch (e.Type) {
        case engine::PreferenceType::Int: v[e.Key] = p.GetInt(e.Key); break;
        case engine::PreferenceType::Float: v[e.Key] = p.GetFloat(e.Key); break;
        case engine::PreferenceType::String: v[e.Key] = p.GetString(e.Key); break;
        }
    }
    return v;
}

// The child: continue from what the store holds and save one generation after another,
// reporting each generation on the pipe once its Save has returned.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd)
{
    Preferences p;
    if (!p.Open(file)) ::_exit(2);
    int g = p.GetInt("gen", 0);
    for (;;) {
        ++g;
        p.DeleteAll();
        for (const auto& [key, value] : Generation(g)) {
            if (const int* i = std::get_if<int>(&value)) p.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value)) p.SetFloat(key, *f);
            else p.SetString(key, std::get<std::string>(value));
        }
        if (!p.Save()) ::_exit(3);
        if (::write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) ::_exit(4);
    }
}

TEST(PreferencesKillTest, EveryReloadAfterSigkillIsTheOldOrTheNewCompleteStore)
{
    engine::Log::SetEcho(false);
    prefs_test::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "store.txt";
    std::mt19937 random(20240302u);
    // Kill after a delay spread over several saves, so kills land in every step of one.
    std::uniform_int_distribution<int> delayMicros(0, 4000);

    const int KILLS = 400;
    int confirmed = 0; // the newest generation whose Save returned before a kill
    int killedBeforeReport = 0;
    int killedBeforeFirstSave = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(file, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        int reported = 0;
        int reports = 0;
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            EXPECT_EQ(reported, confirmed + 1);
            confirmed = reported;
            ++reports;
        }
        ::close(fds[0]);
        if (reports == 0) ++killedBeforeFirstSave;

        Preferences reloaded;
        ASSERT_TRUE(reloaded.Open(file));
        const int g = reloaded.GetInt("gen", 0);
        // The save in flight when the kill came may or may not have landed; nothing older
        // than the last finished save may come back.
        ASSERT_TRUE(g == confirmed || g == confirmed + 1) << "loaded " << g << ", confirmed " << confirmed;
        if (g == 0) {
            EXPECT_TRUE(reloaded.Entries().empty());
        } else {
            ASSERT_EQ(Stored(reloaded), Generation(g)) << "generation " << g << " came back incomplete";
        }
        if (g == confirmed + 1) {
            ++killedBeforeReport;
            confirmed = g;
        }

        // The backup, when there is one, is a whole earlier (or the same) generation.
        const std::filesystem::path backup = file.string() + ".bak";
        if (std::filesystem::exists(backup)) {
            Preferences::Values values;
            std::string problem;
            ASSERT_TRUE(Preferences::Parse(prefs_test::ReadBytes(backup), values, problem)) << problem;
            const int b = std::get<int>(values.at("gen"));
            EXPECT_LE(b, g);
            EXPECT_EQ(values, Generation(b));
        }
    }
    engine::Log::SetEcho(true);
    std::printf("%d kills: %d generations saved; %d kills fell after a save landed but before it "
                "returned, %d before the child's first save\n",
        KILLS, confirmed, killedBeforeReport, killedBeforeFirstSave);
    EXPECT_GT(confirmed, 0);
}

} // namespace
