#include "game/menus/SafeAreaRect.h"

#include "tests/support/World.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Rect;
using engine::Vector2;

// A rectangle filling its canvas with zero offsets, as the panels place their safe-area child.
class SafeAreaRectTest : public ::testing::Test {
protected:
    SafeAreaRectTest()
    {
        // A phone in landscape with a notch on the left and a rounded corner cut-out on the right.
        world.SetScreenSize(2400, 1080);
        world.SetSafeArea({80.0f, 0.0f, 2240.0f, 1080.0f});
        engine::Canvas& canvas = engine::CreateCanvas(world.Scene(), "Canvas");
        engine::SceneObject& object = engine::CreateUiObject(world.Scene(), "SafeArea", &canvas.Owner());
        rect = &engine::RectTransform::On(object);
        rect->Stretch();
        fitter = &object.AddComponent<SafeAreaRect>();
    }

    test::World world;
    engine::RectTransform* rect = nullptr;
    SafeAreaRect* fitter = nullptr;
};

TEST_F(SafeAreaRectTest, TheFirstFrameFitsTheRectangleToTheNotchedScreensSafeArea)
{
    world.Step();
    EXPECT_FLOAT_EQ(rect->AnchorMin().x, 80.0f / 2400.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 2320.0f / 2400.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().y, 1.0f);
    // With zero offsets the rectangle covers the safe area exactly.
    const Rect onScreen = rect->ScreenRect();
    EXPECT_NEAR(onScreen.x, 80.0f, 0.01f);
    EXPECT_NEAR(onScreen.XMax(), 2320.0f, 0.01f);
    EXPECT_NEAR(onScreen.y, 0.0f, 0.01f);
    EXPECT_NEAR(onScreen.YMax(), 1080.0f, 0.01f);
}

TEST_F(SafeAreaRectTest, FollowsATurnOfTheDeviceAndLeavesAnUnchangedScreenAlone)
{
    world.Step();
    // Anchors moved by someone else stay while the screen does not change: nothing is written.
    rect->SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
    world.Step(3);
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0.1f, 0.1f}));

    // Turned to portrait: the notch is now at the bottom.
    world.SetScreenSize(1080, 2400);
    world.SetSafeArea({0.0f, 80.0f, 1080.0f, 2240.0f});
    world.Step();
    EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMin().y, 80.0f / 2400.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().y, 2320.0f / 2400.0f);
    EXPECT_EQ(fitter->AppliedScreenWidth(), 1080);
    EXPECT_EQ(fitter->AppliedScreenHeight(), 2400);
}

TEST_F(SafeAreaRectTest, AScreenOfNoSizeKeepsTheLastAnchorsUntilTheScreenIsBack)
{
    world.Step();
    const Vector2 min = rect->AnchorMin();
    const Vector2 max = rect->AnchorMax();
    world.SetScreenSize(0, 0);
    world.SetSafeArea({0.0f, 0.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(rect->AnchorMin(), min);
    EXPECT_EQ(rect->AnchorMax(), max);
    EXPECT_TRUE(std::isfinite(rect->ScreenRect().width));

    world.SetScreenSize(2048, 1536);
    world.Step();
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(rect->AnchorMax(), (Vector2{1.0f, 1.0f}));
}

} // namespace
