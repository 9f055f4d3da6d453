#include "engine/core/Log.h"

#include <gtest/gtest.h>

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
