/*
 * Checks a component that replaces a rectangle's size and position on tablets and leaves them
 * alone on phones. The choice depends on the short side of the screen in inches, pixels divided by
 * dpi, so screen size and dpi must be set before the component is added. It is made once, at
 * creation, and an object without an interface rectangle gets an error in the log.
 */
#include "game/menus/AdjustView.h"

#include "tests/support/World.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;

constexpr Vector2 SCENE_SIZE{1820.0f, 1300.0f};
constexpr Vector2 SCENE_POSITION{0.0f, 0.0f};
constexpr Vector2 TABLET_SIZE{1400.0f, 1000.0f};
constexpr Vector2 TABLET_POSITION{0.0f, 40.0f};

// A panel placed with its phone values, then given the view with its tablet values.
engine::RectTransform& PlacePanel(test::World& world)
{
    engine::Canvas& canvas = engine::CreateCanvas(world.Scene(), "Canvas");
    engine::SceneObject& panel = engine::CreateUiObject(world.Scene(), "Panel", &canvas.Owner());
    engine::RectTransform& rect = engine::RectTransform::On(panel);
    rect.Place({0.5f, 0.5f}, SCENE_POSITION, SCENE_SIZE);
    // The phone values must already be in place: on a tablet the component overwrites them as it
    // is added, so placing the rectangle afterwards would undo its work.
    panel.AddComponent<AdjustView>(TABLET_SIZE, TABLET_POSITION);
    return rect;
}

TEST(AdjustView, TabletsFromThreeInchesTakeTheTabletValuesWhenTheViewIsCreated)
{
    const struct {
        const char* name;
        int shortSide;
        float dpi;
        bool phone;
    } cases[] = {
        {"2.99 inches", 1080, 1080.0f / 2.99f, true},
        {"exactly 3.0 inches", 1080, 360.0f, false},
        {"a 9.7-inch tablet", 1536, 264.0f, false},
        {"no dpi reported: 72 assumed", 200, 0.0f, true},
    };
    // The limit itself counts as a tablet: 1080 / 360 is exactly 3.0 inches. With no dpi reported,
    // 200 / 72 is about 2.8 inches and so a phone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::World world;
        // The width is twice the height, which makes the height the short side that is measured.
        world.SetScreenSize(c.shortSide * 2, c.shortSide);
        world.SetDpi(c.dpi);
        EXPECT_EQ(AdjustView::IsPhone(), c.phone);
        engine::RectTransform& rect = PlacePanel(world);
        EXPECT_EQ(rect.SizeDelta(), c.phone ? SCENE_SIZE : TABLET_SIZE);
        EXPECT_EQ(rect.AnchoredPosition(), c.phone ? SCENE_POSITION : TABLET_POSITION);
    }
}

TEST(AdjustView, DecidesOnceAndLeavesTheRectangleAloneAfterwards)
{
    test::World world;
    world.SetScreenSize(2048, 1536);
    world.SetDpi(264.0f);
    engine::RectTransform& rect = PlacePanel(world);
    // 1536 / 1000 is about 1.5 inches, so a second decision during the steps below would no longer
    // choose the tablet values.
    world.SetDpi(1000.0f); // now it would read as a phone
    world.Step(2);
    EXPECT_EQ(rect.SizeDelta(), TABLET_SIZE);
}

TEST(AdjustView, AnObjectWithoutAnInterfaceRectangleIsReported)
{
    test::World world;
    world.SetScreenSize(2048, 1536);
    world.SetDpi(264.0f);
    world.CreateObject("NoRect").AddComponent<AdjustView>(TABLET_SIZE, TABLET_POSITION);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "AdjustView: NoRect has no interface rectangle"));
}

} // namespace
