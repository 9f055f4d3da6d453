#include "UiTestWorld.h"

#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using engine::Vector2;

namespace {

// A finger's path over a 300x200 button centred at (1024, 768) on a 1920x1080 screen, in canvas
// units from the press point; the canvas scale turns them into pixels.
struct SlideCase {
    const char* name;
    std::vector<Vector2> path; // first point is the press, last the release
    int clicks;
};

} // namespace

TEST(ButtonTest, ClickRulesForSmallHands)
{
    const SlideCase cases[] = {
        {"press and release in place", {{0, 0}, {0, 0}}, 1},
        {"slide inside the button", {{-100, 0}, {0, 50}, {120, -80}}, 1},
        {"slide 35 units past the edge", {{140, 0}, {175, 0}}, 1},
        {"release 60 units outside", {{140, 0}, {150, 0}, {210, 0}}, 0},
        {"out and back in", {{0, 0}, {400, 0}, {400, 400}, {10, 10}}, 1},
        {"press outside, release inside", {{300, 0}, {0, 0}}, 0},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld world(1920, 1080);
        int clicks = 0;
        world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
        world.Step();
        auto at = [&](Vector2 offset) { return world.Screen(Vector2{1024.0f, 768.0f} + offset); };
        world.TouchDown(0, at(c.path.front()));
        world.Step();
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            world.TouchMove(0, at(c.path[i]));
            world.Step();
        }
        world.TouchUp(0, at(c.path.back()));
        world.Step();
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(ButtonTest, PressedLookFollowsTheFingerAndGoesWithTheRelease)
{
    uitest::UiWorld world;
    int clicks = 0;
    engine::Button& button = world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
    auto* image = button.Owner().GetComponent<engine::Image>();
    world.TouchDown(0, {1024.0f, 768.0f});
    world.Step(2);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image->StateTint(), button.PressedColor);
    EXPECT_EQ(clicks, 0);

    // Drawn smaller about its pivot while pressed, so the quad shrinks but stays centred.
    const auto& quad = world.render->BuildFrame().Quads.back();
    EXPECT_NEAR(quad.Corners[2].x - quad.Corners[0].x, 300.0f * button.PressedScale, 0.01f);
    EXPECT_NEAR((quad.Corners[0].x + quad.Corners[2].x) * 0.5f, 1024.0f, 0.01f);

    world.TouchMove(0, {1600.0f, 768.0f});
    world.Step(2);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image->StateTint(), button.NormalColor);
    world.TouchUp(0, {1600.0f, 768.0f});
    world.Step(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
}

// The first finger owns the press: a second finger on the same button neither clicks it nor takes
// the press over, while two fingers on two buttons each click their own.
TEST(ButtonTest, TwoFingers)
{
    uitest::UiWorld world;
    int clicksA = 0;
    int clicksB = 0;
    world.MakeButton("A", {600.0f, 768.0f}, {300.0f, 300.0f}, &clicksA);
    world.MakeButton("B", {1400.0f, 768.0f}, {300.0f, 300.0f}, &clicksB);
    world.Step();

    world.TouchDown(0, {600.0f, 768.0f});
    world.Step();
    world.TouchDown(1, {620.0f, 780.0f});
    world.Step();
    world.TouchUp(1, {620.0f, 780.0f});
    world.Step();
    EXPECT_EQ(clicksA, 0) << "the second finger does not click a button held by the first";
    world.TouchUp(0, {600.0f, 768.0f});
    world.Step();
    EXPECT_EQ(clicksA, 1);

    // Both fingers at once on two buttons, released in the same frame.
    world.TouchDown(3, {600.0f, 768.0f});
    world.TouchDown(4, {1400.0f, 768.0f});
    world.Step();
    world.TouchUp(3, {600.0f, 768.0f});
    world.TouchUp(4, {1400.0f, 768.0f});
    world.Step();
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 1);
}

TEST(ButtonTest, NotInteractableHiddenOrCoveredButtonsDoNotClick)
{
    uitest::UiWorld world;
    int clicks = 0;
    engine::Button& button = world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
    world.Step();

    button.SetInteractable(false);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.Owner().GetComponent<engine::Image>()->StateTint(), button.DisabledColor);
    button.SetInteractable(true);

    auto& group = button.Owner().AddComponent<engine::CanvasGroup>();
    group.SetInteractable(false);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);

    button.Owner().SetActive(false);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 0);
    button.Owner().SetActive(true);

    // A transparent image drawn later (a dialog's background) still takes the tap.
    engine::SceneObject& cover = world.Box("Cover", {1024.0f, 768.0f}, {2048.0f, 1536.0f});
    cover.AddComponent<engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 0);
    cover.GetComponent<engine::Image>()->SetRaycastTarget(false);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 1);
}

// A tap shorter than a frame (down and up between two frames) still clicks, and so does the mouse.
TEST(ButtonTest, QuickTapsAndTheMouse)
{
    uitest::UiWorld world;
    int clicks = 0;
    world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
    world.Step();
    world.TouchDown(0, {1024.0f, 768.0f});
    world.TouchUp(0, {1024.0f, 768.0f});
    world.Step(2);
    EXPECT_EQ(clicks, 1);

    world.MouseMove({1000.0f, 760.0f});
    world.MouseButton(engine::MouseButton::Left, true);
    world.Step();
    world.MouseButton(engine::MouseButton::Left, false);
    world.Step();
    EXPECT_EQ(clicks, 2);
}

// The mouse over a button that can be pressed shows the hand and draws the button a little
// larger; anywhere else, over a disabled button, or for a finger (which never hovers), the
// arrow and the button's own size.
TEST(ButtonTest, TheMouseOverAButtonShowsTheHandAndAHighlight)
{
    uitest::UiWorld world;
    int clicks = 0;
    engine::Button& button = world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
    world.Step();
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Arrow);

    world.MouseMove({1000.0f, 760.0f});
    world.Step(2);
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Hand);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FLOAT_EQ(button.VisualScale(), button.HoverScale);

    button.SetInteractable(false);
    world.Step(2);
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Arrow);
    EXPECT_FLOAT_EQ(button.VisualScale(), 1.0f);
    button.SetInteractable(true);
    world.Step(2);
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Hand);

    world.MouseMove({100.0f, 100.0f});
    world.Step(2);
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Arrow);
    EXPECT_FALSE(button.IsHovered());

    world.TouchDown(0, {1024.0f, 768.0f});
    world.Step(2);
    EXPECT_EQ(world.Window().Cursor, engine::CursorShape::Arrow) << "a finger is no mouse";
    EXPECT_FALSE(button.IsHovered());
    world.TouchUp(0, {1024.0f, 768.0f});
    world.Step();
}

// A click listener may destroy the button, or add listeners; neither disturbs the click.
TEST(ButtonTest, ListenersMayChangeTheButton)
{
    uitest::UiWorld world;
    int clicks = 0;
    engine::Button& button = world.MakeButton("Play", {1024.0f, 768.0f}, {300.0f, 200.0f}, &clicks);
    int later = 0;
    button.OnClick().AddListener([&] {
        button.OnClick().AddListener([&] { ++later; });
        engine::Destroy(button.Owner());
    });
    world.Step();
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 0);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(clicks, 1);
}

// A round button takes only touches on its face: a tap on the rectangle's corner goes to what
// lies below, and the face never shrinks below the smallest touch size on a dense screen.
TEST(ButtonTest, ARoundFaceIsTheTouchAreaAndNeverSmallerThanTheMinimum)
{
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        Vector2 offset; // canvas units from the pivot
        bool button;
    };
    // 2048x1536 at 160 dpi: a canvas unit is a pixel, the face's radius 100 units. At 640x480 and
    // 480 dpi a unit is 0.3125 pixels: the face's 31 pixels are less than the 72-pixel radius of
    // 48 dp, so the minimum decides.
    const Case cases[] = {
        {"centre", 2048, 1536, 160.0f, {0.0f, 0.0f}, true},
        {"inside the face", 2048, 1536, 160.0f, {70.0f, -70.0f}, true},
        {"rectangle's corner", 2048, 1536, 160.0f, {105.0f, 105.0f}, false},
        {"just off the face", 2048, 1536, 160.0f, {0.0f, 102.0f}, false},
        {"small dense screen, within 48 dp", 640, 480, 480.0f, {0.0f, 220.0f}, true},
        {"small dense screen, beyond 48 dp", 640, 480, 480.0f, {0.0f, 240.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld world(c.width, c.height);
        world.SetDpi(c.dpi);
        int below = 0;
        int round = 0;
        world.MakeButton("Below", {1024.0f, 768.0f}, {1000.0f, 1000.0f}, &below);
        engine::Button& button = world.MakeButton("Round", {1024.0f, 768.0f}, {220.0f, 220.0f}, &round);
        button.Owner().GetComponent<engine::Image>()->SetTouchRadius(100.0f);
        world.Step();
        world.Tap(world.Screen(Vector2{1024.0f, 768.0f} + c.offset));
        EXPECT_EQ(round, c.button ? 1 : 0);
        EXPECT_EQ(below, c.button ? 0 : 1);
    }
}
