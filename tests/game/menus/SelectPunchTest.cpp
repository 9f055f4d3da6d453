/*
 * Tests the punch selector on the detail screen, where a touch picks the item nearest to it. A
 * pick is followed through its effects: the ID in the shared Game::Setup, the selector's last
 * item, the items' sprites and scales, and one click for each change. Touches go through the whole
 * menu, which the fixture loads and opens up to the first motif before each test. The later tests
 * follow the choice into another motif and a started game, and drive one item's scale directly.
 */
#include "game/menus/SelectPunchView.h"

#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/SelectPunchItem.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SelectPunchTest : public ::testing::Test {
protected:
    // Done here and not in a constructor because the ASSERT macros return from the function, which
    // a constructor does not allow. When one fails here, the test body is not run.
    void SetUp() override
    {
        menus.Load();
        menus.OpenGallery("Animals");
        menus.OpenDetail(0);
        ASSERT_TRUE(menus.Detail().Owner().ActiveSelf());
        // Touches on the selector do nothing while interactions are blocked, so the opening of the
        // screens must have let go of its block by now.
        ASSERT_FALSE(InteractionSpacer::Blocked());
    }

    SelectPunchView& Selector() { return *menus.Detail().SelectPunchView.Get(); }
    SelectPunchItem& Item(std::size_t k) { return *Selector().SelectPunchItems[k].Get(); }
    // The item's pivot on the screen: the point the selector measures from.
    engine::Vector2 At(std::size_t k)
    {
        const engine::Vector3 p = Item(k).Owner().Transform().Position();
        return {p.x, p.y};
    }
    // Reads the choice from the sprites on show, such as "punch_5x4_selected", and not from
    // Game::Setup. It returns a list so that two items lit at once, or none, would fail the
    // comparison.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> ids;
        for (const auto& ref : Selector().SelectPunchItems) {
            SelectPunchItem* item = ref.Get();
            if (item->Owner().GetComponent<engine::Image>()->SpriteName() == "punch_" + item->PunchID + "_selected") {
                ids.push_back(item->PunchID);
            }
        }
        return ids;
    }

    test::MenuWorld menus;
};

TEST_F(SelectPunchTest, ATapSelectsTheNearestItemAndPopsIt)
{
    const int clicks = menus.Clicks();
    menus.Tap(At(2));
    EXPECT_EQ(Game::Setup.PunchID, "5x4");
    EXPECT_EQ(Selector().LastPunchItem(), &Item(2));
    EXPECT_EQ(Selected(), std::vector<std::string>{"5x4"});
    EXPECT_EQ(menus.Clicks(), clicks + 1);
    menus.world.Advance(0.15);
    for (std::size_t k = 0; k < 4; ++k) {
        // Only the chosen item reaches full size; the others rest at the inactive scale.
        const float expected = k == 2 ? 1.0f : SelectPunchItem::INACTIVE_SCALE;
        EXPECT_NEAR(Item(k).Owner().Transform().LocalScale().x, expected, 1e-4f) << k;
    }
    // Tapping the selected item again changes nothing and stays silent.
    menus.Tap(At(2));
    EXPECT_EQ(menus.Clicks(), clicks + 1);
}

TEST_F(SelectPunchTest, TheFirstTouchCountsAsAChangeEvenOnTheFirstItem)
{
    // The setup already holds the first item's ID, yet no item has been touched. A change is
    // therefore judged by the last item touched and not by the ID, and this tap clicks.
    ASSERT_EQ(Game::Setup.PunchID, "3x2");
    const int clicks = menus.Clicks();
    menus.Tap(At(0));
    EXPECT_EQ(menus.Clicks(), clicks + 1);
    EXPECT_EQ(Selector().LastPunchItem(), &Item(0));
}

TEST_F(SelectPunchTest, SlidingAcrossSelectsEachItemOnTheWayOnce)
{
    const int clicks = menus.Clicks();
    std::vector<std::string> seen;
    const engine::Vector2 from = At(0);
    const engine::Vector2 to = At(3);
    menus.world.TouchDown(0, from);
    menus.world.Step();
    for (int i = 1; i <= 30; ++i) {
        const float t = float(i) / 30.0f;
        // Only x moves, in thirty small steps, so the finger passes through each item's area and
        // skips none.
        menus.world.TouchMove(0, {from.x + (to.x - from.x) * t, from.y});
        menus.world.Step();
        // Notes the ID only when it differs from the last one noted, so an item picked, left and
        // picked again would appear twice.
        if (seen.empty() || seen.back() != Game::Setup.PunchID) seen.push_back(Game::Setup.PunchID);
    }
    menus.world.TouchUp(0, to);
    menus.world.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"3x2", "4x3", "5x4", "7x5"}));
    // The first item counts as a change as well, which makes four clicks for four items.
    EXPECT_EQ(menus.Clicks(), clicks + 4);
    EXPECT_EQ(Selected(), std::vector<std::string>{"7x5"});

    // Back and forth inside one item's area selects nothing new.
    const engine::Vector2 inside = At(1);
    // Touching down on the second item is itself a change from "7x5" and gives the fifth click.
    // The moves after it, 40 to either side and 20 off in y, must add none.
    menus.world.TouchDown(1, inside);
    menus.world.Step();
    for (int i = 0; i < 12; ++i) {
        menus.world.TouchMove(1, {inside.x + (i % 2 ? 40.0f : -40.0f), inside.y + 20.0f});
        menus.world.Step();
    }
    menus.world.TouchUp(1, inside);
    menus.world.Step();
    EXPECT_EQ(Game::Setup.PunchID, "4x3");
    EXPECT_EQ(menus.Clicks(), clicks + 5);
}

TEST_F(SelectPunchTest, MidwayBetweenTwoItemsTheEarlierWins)
{
    // Starts from an item that is neither of the two, so the result cannot come from one of them
    // having been selected already.
    menus.Tap(At(3));
    const engine::Vector2 a = At(1);
    const engine::Vector2 b = At(2);
    menus.Tap({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    EXPECT_EQ(Game::Setup.PunchID, "4x3");
}

TEST_F(SelectPunchTest, NothingChangesWhileInteractionsAreBlocked)
{
    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    const int clicks = menus.Clicks();
    menus.Tap(At(3));
    EXPECT_EQ(Game::Setup.PunchID, "3x2");
    // A blocked tap leaves no trace, so the first tap after the release still counts as a change.
    EXPECT_EQ(Selector().LastPunchItem(), nullptr);
    EXPECT_EQ(menus.Clicks(), clicks);
    hold.Release();
    // The throttle's gap does not apply to the selector: two changes in quick succession.
    menus.Tap(At(3));
    menus.Tap(At(1));
    EXPECT_EQ(Game::Setup.PunchID, "4x3");
    EXPECT_EQ(menus.Clicks(), clicks + 2);
}

TEST_F(SelectPunchTest, TheChoiceStaysForTheNextMotifAndTheGame)
{
    menus.Tap(At(2));
    menus.world.Advance(0.4);
    menus.BackKey();
    menus.world.Advance(0.5);
    ASSERT_FALSE(menus.Detail().Owner().ActiveSelf());
    menus.OpenDetail(1);
    ASSERT_TRUE(menus.Detail().Owner().ActiveSelf());
    EXPECT_EQ(Game::Setup.PunchID, "5x4");
    // The reopened screen must light the item that matches the stored ID, without a touch.
    EXPECT_EQ(Selected(), std::vector<std::string>{"5x4"});
    menus.Tap(*menus.Detail().PlayButton.Get());
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_EQ(Game::Instance()->InitialZoom(), 12.0f);
    // While the menu fades away over the game, touches on the selector change nothing.
    for (int frame = 0; frame < 600 && MainMenu::Instance()->Owner().ActiveSelf(); ++frame) {
        // A tap every tenth frame, spread over the whole fade. It aims at the first item, whose
        // "3x2" would replace the "5x4" checked at the end if one got through.
        if (frame % 10 == 0) {
            menus.world.TouchDown(0, At(0));
            menus.world.Step();
            menus.world.TouchUp(0, At(0));
        }
        menus.world.Step();
    }
    EXPECT_EQ(Game::Setup.PunchID, "5x4");
}

TEST_F(SelectPunchTest, SetSelectedAnimatesOrSnapsTheScale)
{
    SelectPunchItem& item = Item(3);
    // The arguments are the new state and whether to animate towards it. One frame later the scale
    // must lie strictly between its two ends.
    item.SetSelected(true, true);
    menus.world.Step();
    const float early = item.Owner().Transform().LocalScale().x;
    EXPECT_GT(early, SelectPunchItem::INACTIVE_SCALE);
    EXPECT_LT(early, 1.0f);
    // Deselecting at once cancels the pop that was running.
    item.SetSelected(false, false);
    EXPECT_FLOAT_EQ(item.Owner().Transform().LocalScale().x, SelectPunchItem::INACTIVE_SCALE);
    // Gives a pop that had survived the deselecting time to raise the scale again.
    menus.world.Advance(0.3);
    EXPECT_FLOAT_EQ(item.Owner().Transform().LocalScale().x, SelectPunchItem::INACTIVE_SCALE);
    EXPECT_EQ(item.Owner().GetComponent<engine::Image>()->SpriteName(), "punch_7x5_inactive");
}

} // namespace
