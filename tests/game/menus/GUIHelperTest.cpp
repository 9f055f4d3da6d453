/*
 * Clicks buttons wired through GUIHelper::Connect at chosen times and records which actions ran.
 * The connected listeners share one throttle in InteractionSpacer, so an accepted click on one
 * button also holds back the others for a while.
 */
#include "game/menus/GUIHelper.h"
#include "game/menus/InteractionSpacer.h"

#include "tests/support/World.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GUIHelperTest : public ::testing::Test {
protected:
    engine::Button& MakeButton(const std::string& name)
    {
        engine::SceneObject& object = engine::CreateUiObject(world.Scene(), name, nullptr);
        return object.AddComponent<engine::Button>();
    }
    // Takes an absolute time and covers the difference in one step: MoveTo(0.35) at 0.1 steps by
    // 0.25 s. The time must not lie before the current one.
    void MoveTo(double at) { world.StepBy(at - world.Clock().RealTime()); }

    test::World world;
    std::vector<std::string> ran;
};

TEST_F(GUIHelperTest, ClicksOnAnyConnectedButtonShareOneGap)
{
    engine::Button& a = MakeButton("A");
    engine::Button& b = MakeButton("B");
    GUIHelper::Connect(a, [this] { ran.push_back("a"); });
    GUIHelper::Connect(b, [this] { ran.push_back("b"); });

    a.Click();     // 0.0: accepted
    MoveTo(0.1);
    b.Click();     // another button 0.1 s later: dropped
    // This is 0.35 s after the accepted click but only 0.25 s after the dropped one.
    MoveTo(0.35);
    b.Click();     // measured from the first: accepted
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GUIHelperTest, BlockedClicksDoNothingAndLeaveTheGapAlone)
{
    engine::Button& a = MakeButton("A");
    GUIHelper::Connect(a, [this] { ran.push_back("a"); });
    // The block lasts as long as this hold does, so it has to be kept in a variable until Release.
    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    a.Click();
    MoveTo(1.0);
    a.Click();
    EXPECT_TRUE(ran.empty());
    hold.Release();
    // No time passes between the dropped click at 1.0 and this one, so it is accepted only if a
    // blocked click starts no gap.
    a.Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST_F(GUIHelperTest, ConnectingTwiceAddsTwoListenersThatShareTheThrottle)
{
    engine::Button& a = MakeButton("A");
    GUIHelper::Connect(a, [this] { ran.push_back("first"); });
    GUIHelper::Connect(a, [this] { ran.push_back("second"); });
    EXPECT_EQ(a.OnClick().ListenerCount(), 2u);
    // Each listener asks the throttle: the first is accepted, the second comes within the gap.
    a.Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST_F(GUIHelperTest, AnEmptyActionIsAcceptedQuietly)
{
    engine::Button& a = MakeButton("A");
    GUIHelper::Connect(a, nullptr);
    a.Click();
    // The click still counts as the last accepted interaction.
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
}

} // namespace
