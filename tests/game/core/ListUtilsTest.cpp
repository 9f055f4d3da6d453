/*
 * Checks that LimitSize shortens a list in place from the end, keeps lists already within the
 * limit, and refuses a negative limit with a warning.
 */
#include "game/core/ListUtils.h"

#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <string>

using Kestrune::ListUtils;

TEST(ListUtilsTest, LimitSizeCutsTheTail)
{
    struct Case {
        int limit;
        std::vector<int> expected;
    };
    // Limits below, above and equal to the length of five, and zero, which empties the list.
    const Case cases[] = {
        {3, {1, 2, 3}},
        {7, {1, 2, 3, 4, 5}},
        {5, {1, 2, 3, 4, 5}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::vector<int> list{1, 2, 3, 4, 5};
        ListUtils::LimitSize(list, c.limit);
        EXPECT_EQ(list, c.expected);
    }
    std::vector<std::string> words{"a", "b"};
    ListUtils::LimitSize(words, 1);
    EXPECT_EQ(words, (std::vector<std::string>{"a"}));
}

TEST(ListUtilsTest, NegativeLimitLeavesTheListWithAWarning)
{
    test::World world;
    std::vector<int> list{1, 2, 3};
    // A negative limit is not treated as zero: the list keeps its three elements.
    ListUtils::LimitSize(list, -1);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "ListUtils:"));
}
