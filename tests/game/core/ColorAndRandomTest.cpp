/*
 * Checks the colour helpers and the random list helpers. The colour tests compare results with
 * values worked out by hand. The random tests get repeatable results in two ways: they reseed the
 * global generator and replay a draw, or give the shuffle a fixed seed source. Picking draws from
 * the global generator while shuffling must leave it alone, and both sides of that are tested.
 */
#include "core/ColorHelper.h"
#include "core/ColorUtils.h"
#include "core/RandomHelper.h"
#include "engine/Engine.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

using engine::Color;
using Orvendale::RandomHelper;

namespace {

TEST(ColorHelper, BuildsFromBytesAndChangesOnlyTheAlpha)
{
    EXPECT_EQ(Orvendale::ColorHelper::CreateColor(255, 128, 0, 0.5f), Color(1.0f, 128.0f / 255.0f, 0.0f, 0.5f));
    EXPECT_EQ(Orvendale::ColorHelper::ChangeAlpha(Color(1, 0, 0, 1), 0.0f), Color(1, 0, 0, 0));
    EXPECT_EQ(Orvendale::ColorHelper::CreateGray(0.25f, 0.5f), Color(0.25f, 0.25f, 0.25f, 0.5f));
    EXPECT_EQ(Orvendale::ColorHelper::CreateWhite(0.0f), Color(1, 1, 1, 0));
    EXPECT_EQ(Kestrune::ColorUtils::CreateColor(255, 0, 51, std::uint8_t{255}), Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(Kestrune::ColorUtils::CopyWithAlpha(Color(0.1f, 0.2f, 0.3f, 1), 0.4f), Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(ColorUtils, SetAlphaWritesBackToTheWidget)
{
    // SetAlpha needs only a Color() getter and a SetColor() setter. The type is written as
    // engine::Color because the member function Color hides the shorter name inside the struct.
    struct Widget {
        engine::Color color{0.5f, 0.5f, 0.5f, 1.0f};
        engine::Color Color() const { return color; }
        void SetColor(engine::Color c) { color = c; }
    } widget;
    Kestrune::ColorUtils::SetAlpha(widget, 0.25f);
    EXPECT_EQ(widget.color, Color(0.5f, 0.5f, 0.5f, 0.25f));
}

TEST(RandomHelper, PickDrawsOneIntegerFromTheGlobalGeneratorAndFailsOnEmpty)
{
    const std::vector<int> list = {10, 20, 30};
    engine::Random::Seed(7);
    const int picked = RandomHelper::GetRandomElement(list);
    // Reseeding replays the same draw, so the index computed here must be the one the pick used.
    // The upper bound 3 is exclusive, which keeps the index inside the list.
    engine::Random::Seed(7);
    EXPECT_EQ(list[static_cast<std::size_t>(engine::Random::Range(0, 3))], picked);
    const std::array<int, 2> items = {1, 2};
    EXPECT_NO_THROW(RandomHelper::GetRandomElement(items));
    EXPECT_THROW(RandomHelper::GetRandomElement(std::vector<int>{}), std::out_of_range);
}

TEST(RandomHelper, ShuffleIsAPermutationAndLeavesShortListsAlone)
{
    std::vector<int> one = {5};
    RandomHelper::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
    std::vector<int> list(20);
    for (int i = 0; i < 20; ++i) list[static_cast<std::size_t>(i)] = i;
    RandomHelper::Shuffle(list);
    // Sorting the shuffled copy must give 0 to 19 again, which shows that no element was lost or
    // doubled.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
}

TEST(RandomHelper, TwoElementsSwapAboutHalfTheTimeAndTheGlobalGeneratorIsUntouched)
{
    engine::Random::Seed(3);
    const int expectedNext = engine::Random::Range(0, 1000000);
    engine::Random::Seed(3);
    int swapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> pair = {0, 1};
        RandomHelper::Shuffle(pair);
        // The first element is 1 exactly when the pair was swapped, so the sum counts swaps. A
        // fair shuffle gives about 1000 of 2000 with a standard deviation near 22, so the bounds
        // leave more than six deviations either way.
        swapped += pair[0];
    }
    EXPECT_GT(swapped, 850);
    EXPECT_LT(swapped, 1150);
    // The draw after 2000 shuffles equals the first draw after the seed, so the shuffles took
    // nothing from the global generator.
    EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext);
}

TEST(RandomHelper, GetRandomElementsShufflesTheCallersListAndCapsTheCount)
{
    // With a constant seed two equal lists are shuffled into the same order, which the comparison
    // of again with list relies on.
    RandomHelper::SetShuffleSeedSource([] { return 99u; });
    std::vector<int> list = {1, 2, 3, 4, 5, 6};
    const auto all = RandomHelper::GetRandomElements(list, 10);
    EXPECT_EQ(all, list) << "all elements, in the shuffled order the caller now has";
    std::vector<int> again = {1, 2, 3, 4, 5, 6};
    const auto none = RandomHelper::GetRandomElements(again, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(again, list) << "the same seed gives the same shuffle, even for zero elements";
    EXPECT_NE(again, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // This call shuffles again once more, so the result is compared with the list's new first
    // three elements.
    const auto three = RandomHelper::GetRandomElements(again, 3);
    EXPECT_EQ(three, std::vector<int>(again.begin(), again.begin() + 3));
    EXPECT_THROW(RandomHelper::GetRandomElements(again, -1), std::invalid_argument);
    engine::Engine::ResetStatics();
}

} // namespace
