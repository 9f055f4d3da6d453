/*
 * Checks the helpers that set a UI rectangle's sides, anchored position and size through a
 * rectangle, a component or a scene object. Each test builds a fresh fixture with a stretched
 * panel inside a 1000 x 800 parent, calls the helpers and reads the offsets back. Left and bottom
 * appear as positive minimum offsets, right and top as negative maximum offsets.
 */
#include "game/core/UiRectUtils.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

using engine::RectTransform;
using engine::Vector2;
using Kestrune::UiRectUtils;

namespace {

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The members are initialised in the order they are declared and each builds on earlier ones, so
// the order must stay: world, parent, object, button, rect.
struct Fixture {
    test::World world;
    engine::SceneObject& parent = engine::CreateUiObject(world.Scene(), "Parent", nullptr);
    engine::SceneObject& object = engine::CreateUiObject(world.Scene(), "Panel", &parent);
    engine::Button& button = object.AddComponent<engine::Button>();
    RectTransform& rect = *object.GetComponent<RectTransform>();
    Fixture()
    {
        RectTransform::On(parent).SetSizeDelta({1000.0f, 800.0f});
        rect.Stretch();
        // An off-centre pivot, different on each axis, so that a helper which wrongly depended on
        // a centred pivot would show up.
        rect.SetPivot({0.3f, 0.6f});
    }
};

} // namespace

// Left 10, right 20, top 30, bottom 40 land on their own sides through every overload (the
// scene-object one takes left, top, right, bottom).
TEST(UiRectUtilsTest, SetLeftRightTopBottomOverloadsAgree)
{
    for (int overload = 0; overload < 3; ++overload) {
        SCOPED_TRACE(overload);
        Fixture f;
        if (overload == 0) UiRectUtils::SetLeftRightTopBottom(f.rect, 10.0f, 20.0f, 30.0f, 40.0f);
        // The cast passes the button as a plain Component, so this pass goes through the component
        // overload.
        if (overload == 1) UiRectUtils::SetLeftRightTopBottom(static_cast<engine::Component&>(f.button), 10.0f, 20.0f, 30.0f, 40.0f);
        if (overload == 2) UiRectUtils::SetLeftRightTopBottom(f.object, 10.0f, 30.0f, 20.0f, 40.0f);
        // The four amounts all differ, so swapped sides cannot pass: the minimum is left 10 and
        // bottom 40, the maximum minus right 20 and minus top 30.
        ExpectNear(f.rect.OffsetMin(), Vector2{10.0f, 40.0f});
        ExpectNear(f.rect.OffsetMax(), Vector2{-20.0f, -30.0f});
        // The rectangle is the parent's inset by those amounts.
        EXPECT_NEAR(f.rect.GetRect().width, 1000.0f - 30.0f, 1e-3f);
        EXPECT_NEAR(f.rect.GetRect().height, 800.0f - 70.0f, 1e-3f);
    }
}

TEST(UiRectUtilsTest, SingleSidesKeepTheOthers)
{
    Fixture f;
    UiRectUtils::SetLeftRightTopBottom(f.rect, 10.0f, 20.0f, 30.0f, 40.0f);
    UiRectUtils::SetLeft(f.rect, 5.0f);
    UiRectUtils::SetTop(f.button, 7.0f);
    // Only x of the minimum and y of the maximum have changed; bottom 40 and right 20 are still
    // those of the first call.
    ExpectNear(f.rect.OffsetMin(), Vector2{5.0f, 40.0f});
    ExpectNear(f.rect.OffsetMax(), Vector2{-20.0f, -7.0f});
    UiRectUtils::SetRight(f.rect, 1.0f);
    UiRectUtils::SetBottom(f.button, 2.0f);
    ExpectNear(f.rect.OffsetMin(), Vector2{5.0f, 2.0f});
    ExpectNear(f.rect.OffsetMax(), Vector2{-1.0f, -7.0f});
    UiRectUtils::SetLeftRight(f.object, 11.0f, 12.0f);
    UiRectUtils::SetTopBottom(f.button, 13.0f, 14.0f);
    ExpectNear(f.rect.OffsetMin(), Vector2{11.0f, 14.0f});
    ExpectNear(f.rect.OffsetMax(), Vector2{-12.0f, -13.0f});
}

TEST(UiRectUtilsTest, AnchoredPositionAndSizeDeltaCoordinates)
{
    Fixture f;
    UiRectUtils::SetAnchoredPosition(f.button, 3.0f, 4.0f);
    UiRectUtils::SetAnchoredPositionX(f.rect, 30.0f);
    // Setting x alone keeps the y of 4 from the call before.
    ExpectNear(f.rect.AnchoredPosition(), Vector2{30.0f, 4.0f});
    UiRectUtils::SetAnchoredPositionY(f.button, 40.0f);
    ExpectNear(f.rect.AnchoredPosition(), Vector2{30.0f, 40.0f});

    UiRectUtils::SetSizeDeltaWidth(f.object, 100.0f);
    UiRectUtils::SetSizeDeltaHeight(f.button, 50.0f);
    ExpectNear(f.rect.SizeDelta(), Vector2{100.0f, 50.0f});
    UiRectUtils::SetSizeDeltaHeight(f.rect, 60.0f);
    UiRectUtils::SetSizeDeltaWidth(f.button, 70.0f);
    ExpectNear(f.rect.SizeDelta(), Vector2{70.0f, 60.0f});
    // Addresses are compared, so both lookups must return the panel's own rectangle and not an
    // equal copy.
    EXPECT_EQ(&UiRectUtils::GetUiRect(f.object), &f.rect);
    EXPECT_EQ(&UiRectUtils::GetUiRect(f.button), &f.rect);
}
