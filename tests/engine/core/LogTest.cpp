/*
 * Drives the static log and compares what its outputs hold for the same lines: the history, the
 * counts per level and the sink. The log's state outlives a test, so the tests that install a sink
 * or time source remove them again before they end; those lambdas capture locals that are gone
 * once the test returns. The echo flag and shown level are put back too, so the next test starts
 * from the defaults.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using engine::Log;
using engine::LogLevel;

TEST(Log, KeepsLevelTextAndTimeAndCountsPastTheHistoryLimit)
{
    Log::Reset();
    Log::SetEcho(false);
    double now = 2.5;
    Log::SetTimeSource([&] { return now; });
    Log::Warning("PuzzleLoader: missing");
    // ASSERT rather than EXPECT, so that back() is not called on an empty history.
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries().back().Level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries().back().Text, "PuzzleLoader: missing");
    EXPECT_DOUBLE_EQ(Log::Entries().back().GameTime, 2.5);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "missing"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "missing"));

    // With the warning above, HISTORY_LIMIT + 6 lines are written. The history stops at
    // HISTORY_LIMIT, while the counts still include lines it no longer holds.
    for (std::size_t i = 0; i < Log::HISTORY_LIMIT + 5; ++i) Log::Error("e");
    EXPECT_EQ(Log::Entries().size(), Log::HISTORY_LIMIT);
    EXPECT_EQ(Log::Count(LogLevel::Error), Log::HISTORY_LIMIT + 5);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);

    Log::SetTimeSource(nullptr);
    Log::Reset();
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST(Log, TheSinkGetsLinesFromTheShownLevelUpAndTheHistoryKeepsAll)
{
    Log::Reset();
    std::vector<std::pair<LogLevel, std::string>> sunk;
    // The sink gets only a view, so the text is copied to last beyond the call.
    Log::SetSink([&](LogLevel level, std::string_view text) { sunk.emplace_back(level, std::string(text)); });
    EXPECT_EQ(Log::ShownLevel(), LogLevel::Warning) << "warnings show by default";
    struct Case {
        LogLevel shown;
        std::vector<LogLevel> reaching;
    } cases[] = {
        {LogLevel::Info, {LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Warning, {LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Error, {LogLevel::Error}},
    };
    for (const Case& c : cases) {
        sunk.clear();
        Log::SetShownLevel(c.shown);
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        std::vector<LogLevel> levels;
        for (const auto& line : sunk) levels.push_back(line.first);
        EXPECT_EQ(levels, c.reaching) << Log::LevelName(c.shown);
    }
    EXPECT_EQ(sunk.back().second, "e");
    // Each of the three passes wrote one Info line, though only the first let it reach the sink.
    // The count ignores the shown level.
    EXPECT_EQ(Log::Count(LogLevel::Info), 3u);
    // Echo off silences the sink too.
    sunk.clear();
    Log::SetEcho(false);
    Log::Error("quiet");
    EXPECT_TRUE(sunk.empty());
    Log::SetEcho(true);
    Log::SetSink(nullptr);
    Log::SetShownLevel(LogLevel::Warning);
    Log::Reset();
}

TEST(Log, LevelNamesParseInAnyCase)
{
    EXPECT_EQ(Log::ParseLevel("info"), LogLevel::Info);
    EXPECT_EQ(Log::ParseLevel("WARNING"), LogLevel::Warning);
    EXPECT_EQ(Log::ParseLevel("Error"), LogLevel::Error);
    // Only whole names match: "warn" shows that no short form is taken, "info " that spaces are
    // not trimmed.
    for (const char* bad : {"", "warn", "debug", "info "}) EXPECT_EQ(Log::ParseLevel(bad), std::nullopt) << bad;
}

TEST(Log, LinesFromSeveralThreadsArriveWholeAndTheTimeSourceIsReadOnItsOwnThread)
{
    Log::Reset();
    std::vector<std::string> sunk;
    // No lock here: the log hands the sink one line at a time.
    Log::SetSink([&](LogLevel, std::string_view text) { sunk.emplace_back(text); });
    std::thread::id timeReadOn;
    Log::SetTimeSource([&] {
        timeReadOn = std::this_thread::get_id();
        return 7.0;
    });
    // Written before the workers start, so a stamp of 7.0 exists for their lines to take. It is
    // entry 0 in both lists, which is why the loop below starts at 1.
    Log::Warning("from the frame loop");
    constexpr int THREADS = 4;
    constexpr int LINES = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < LINES; ++i) Log::Warning("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (std::thread& w : writers) w.join();

    // A read on a worker would have left that worker's id here.
    EXPECT_EQ(timeReadOn, std::this_thread::get_id());
    EXPECT_EQ(Log::Count(LogLevel::Warning), std::size_t(THREADS * LINES + 1));
    ASSERT_EQ(sunk.size(), std::size_t(THREADS * LINES + 1));
    const auto entries = Log::Entries();
    // Needs a HISTORY_LIMIT of at least 4 * 500 + 1 = 2001; raising THREADS or LINES past it fails
    // here.
    ASSERT_EQ(entries.size(), sunk.size());
    std::vector<int> next(THREADS, 0);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Text, sunk[i]);
        // Worker lines take the frame loop's last stamp; each worker's lines keep their order.
        EXPECT_DOUBLE_EQ(entries[i].GameTime, 7.0);
        int t = -1;
        int line = -1;
        ASSERT_EQ(std::sscanf(entries[i].Text.c_str(), "worker %d line %d", &t, &line), 2) << entries[i].Text;
        ASSERT_TRUE(t >= 0 && t < THREADS);
        EXPECT_EQ(line, next[std::size_t(t)]++);
    }

    Log::SetTimeSource(nullptr);
    Log::SetSink(nullptr);
    Log::Reset();
}
