#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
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
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries().back().Level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries().back().Text, "PuzzleLoader: missing");
    EXPECT_DOUBLE_EQ(Log::Entries().back().GameTime, 2.5);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "missing"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "missing"));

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
    for (const char* bad : {"", "warn", "debug", "info "}) EXPECT_EQ(Log::ParseLevel(bad), std::nullopt) << bad;
}
