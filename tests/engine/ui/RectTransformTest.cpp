#include "UiTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h, float tolerance = 0.01f)
{
    EXPECT_NEAR(r.x, x, tolerance);
    EXPECT_NEAR(r.y, y, tolerance);
    EXPECT_NEAR(r.width, w, tolerance);
    EXPECT_NEAR(r.height, h, tolerance);
}

} // namespace

// The canvas keeps the 2048x1536 reference visible: on screens wider than 4:3 it is 1536 units
// tall and wider than 2048 units, so anchored corners land on the screen's corners.
TEST(CanvasScaling, ExpandsTheReferenceToEveryScreen)
{
    struct Case {
        int w, h;
        float scale;
        float canvasW, canvasH;
    };
    const Case cases[] = {
        {2048, 1536, 1.0f, 2048.0f, 1536.0f},
        {1920, 1080, 1080.0f / 1536.0f, 1920.0f * 1536.0f / 1080.0f, 1536.0f},
        {2400, 1080, 1080.0f / 1536.0f, 2400.0f * 1536.0f / 1080.0f, 1536.0f},
        {1024, 768, 0.5f, 2048.0f, 1536.0f},
        // Narrower than 4:3 (portrait) the width is matched instead.
        {1080, 1920, 1080.0f / 2048.0f, 2048.0f, 1920.0f * 2048.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        uitest::UiWorld world(c.w, c.h);
        world.Step();
        EXPECT_NEAR(world.canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(world.canvas->Size().x, c.canvasW, 0.05f);
        EXPECT_NEAR(world.canvas->Size().y, c.canvasH, 0.05f);

        // A 200x100 box pinned to the top-right corner with a 20-unit margin.
        engine::SceneObject& box = engine::CreateUiObject(world.Scene(), "TopRight", &world.canvas->Owner());
        RectTransform& r = RectTransform::On(box);
        r.Place({1.0f, 1.0f}, {-20.0f, -20.0f}, {200.0f, 100.0f}, {1.0f, 1.0f});
        const Rect screen = r.ScreenRect();
        EXPECT_NEAR(screen.XMax(), float(c.w) - 20.0f * c.scale, 0.05f);
        EXPECT_NEAR(screen.YMax(), float(c.h) - 20.0f * c.scale, 0.05f);
        EXPECT_NEAR(screen.width, 200.0f * c.scale, 0.05f);
        ExpectRect(r.CanvasRect(), c.canvasW - 220.0f, c.canvasH - 120.0f, 200.0f, 100.0f, 0.05f);

        // A stretched child covers the whole screen.
        engine::SceneObject& full = engine::CreateUiObject(world.Scene(), "Full", &world.canvas->Owner());
        RectTransform::On(full).Stretch();
        ExpectRect(RectTransform::On(full).ScreenRect(), 0.0f, 0.0f, float(c.w), float(c.h), 0.05f);
    }
}

TEST(CanvasScaling, MatchModesBlendWidthAndHeight)
{
    const Vector2 reference = engine::Canvas::REFERENCE_RESOLUTION;
    const Vector2 wide{2400.0f, 1080.0f};
    using M = engine::ScreenMatchMode;
    EXPECT_NEAR(engine::Canvas::ComputeScaleFactor(wide, reference, M::Expand, 0.0f), 1080.0f / 1536.0f, 1e-6f);
    EXPECT_NEAR(engine::Canvas::ComputeScaleFactor(wide, reference, M::Shrink, 0.0f), 2400.0f / 2048.0f, 1e-6f);
    EXPECT_NEAR(engine::Canvas::ComputeScaleFactor(wide, reference, M::MatchWidthOrHeight, 0.0f), 2400.0f / 2048.0f,
                1e-5f);
    EXPECT_NEAR(engine::Canvas::ComputeScaleFactor(wide, reference, M::MatchWidthOrHeight, 1.0f), 1080.0f / 1536.0f,
                1e-5f);
    EXPECT_NEAR(engine::Canvas::ComputeScaleFactor(wide, reference, M::MatchWidthOrHeight, 0.5f),
                std::sqrt((2400.0f / 2048.0f) * (1080.0f / 1536.0f)), 1e-5f);
    // A screen reported as 0x0 is taken as one pixel, never a division by zero.
    const float tiny = engine::Canvas::ComputeScaleFactor({0.0f, 0.0f}, reference, M::Expand, 0.0f);
    EXPECT_TRUE(std::isfinite(tiny));
    EXPECT_GT(tiny, 0.0f);
}

TEST(CanvasScaling, ResizingTheScreenRelaysTheTreeOut)
{
    uitest::UiWorld world(2048, 1536);
    engine::SceneObject& panel = engine::CreateUiObject(world.Scene(), "Panel", &world.canvas->Owner());
    RectTransform& p = RectTransform::On(panel);
    p.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    p.SetPivot({0.5f, 0.0f});
    p.SetSizeDelta({-100.0f, 300.0f});
    engine::SceneObject& child = engine::CreateUiObject(world.Scene(), "Child", &panel);
    RectTransform& c = RectTransform::On(child);
    c.Place({1.0f, 0.5f}, {-50.0f, 0.0f}, {100.0f, 100.0f});
    world.Step();
    ExpectRect(c.CanvasRect(), 2048.0f - 50.0f - 100.0f, 100.0f, 100.0f, 100.0f);

    world.SetScreenSize(2400, 1080);
    world.Step();
    const float canvasW = 2400.0f * 1536.0f / 1080.0f;
    ExpectRect(p.CanvasRect(), 50.0f, 0.0f, canvasW - 100.0f, 300.0f, 0.05f);
    ExpectRect(c.CanvasRect(), canvasW - 50.0f - 50.0f - 50.0f, 100.0f, 100.0f, 100.0f, 0.05f);
    EXPECT_EQ(c.AnchoredPosition(), (Vector2{-50.0f, 0.0f}));
}

// Offsets set one corner and keep the other; right and top are stored as given (negative inward).
TEST(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther)
{
    uitest::UiWorld world;
    engine::SceneObject& o = engine::CreateUiObject(world.Scene(), "Box", &world.canvas->Owner());
    RectTransform& r = RectTransform::On(o);
    r.Stretch();
    r.SetPivot({0.25f, 0.75f});
    r.SetOffsetMin({10.0f, 40.0f});
    r.SetOffsetMax({-20.0f, -30.0f});
    EXPECT_EQ(r.OffsetMin(), (Vector2{10.0f, 40.0f}));
    EXPECT_EQ(r.OffsetMax(), (Vector2{-20.0f, -30.0f}));
    ExpectRect(r.CanvasRect(), 10.0f, 40.0f, 2048.0f - 30.0f, 1536.0f - 70.0f);

    r.SetOffsetMin({0.0f, 0.0f});
    EXPECT_EQ(r.OffsetMax(), (Vector2{-20.0f, -30.0f}));
    ExpectRect(r.CanvasRect(), 0.0f, 0.0f, 2048.0f - 20.0f, 1536.0f - 30.0f);
}

// The Transform stays the one thing that moves an interface object: tweens and direct writes of
// the position are read back as anchored positions, and world positions are screen pixels.
TEST(RectTransformTest, TransformWritesAreAnchoredPositions)
{
    uitest::UiWorld world(1920, 1080);
    world.Step();
    const float s = world.canvas->ScaleFactor();
    engine::SceneObject& o = engine::CreateUiObject(world.Scene(), "Hand", &world.canvas->Owner());
    RectTransform& r = RectTransform::On(o);
    r.Place({0.0f, 0.0f}, {100.0f, 200.0f}, {50.0f, 50.0f});
    EXPECT_NEAR(o.Transform().Position().x, 100.0f * s, 1e-3f);
    EXPECT_NEAR(o.Transform().Position().y, 200.0f * s, 1e-3f);

    // A world position in screen pixels (the pointing hand over a piece).
    o.Transform().SetPosition({960.0f, 540.0f, 0.0f});
    EXPECT_NEAR(r.AnchoredPosition().x, 960.0f / s, 1e-2f);
    EXPECT_NEAR(r.AnchoredPosition().y, 540.0f / s, 1e-2f);

    // A tween of the local position to the parent's origin (the detail view growing into place).
    world.Tweens().MoveLocal(o, {0.0f, 0.0f, 0.0f}, 0.3f);
    world.Advance(0.5);
    EXPECT_NEAR(o.Transform().Position().x, 960.0f, 1e-2f);
    EXPECT_NEAR(r.ScreenRect().Center().x, 960.0f, 1e-2f);

    // A scale tween scales the drawn rectangle about the pivot, not the layout one.
    o.Transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    EXPECT_NEAR(r.ScreenRect().width, 25.0f * s, 1e-3f);
    EXPECT_NEAR(r.CanvasRect().width, 50.0f, 1e-4f);
}

TEST(RectTransformTest, CollapsedRectanglesContainNothing)
{
    uitest::UiWorld world;
    engine::SceneObject& o = world.Box("Dialog", {1024.0f, 768.0f}, {400.0f, 300.0f});
    RectTransform& r = RectTransform::On(o);
    EXPECT_TRUE(r.ContainsScreenPoint({1024.0f, 768.0f}));
    EXPECT_FALSE(r.ContainsScreenPoint({1300.0f, 768.0f}));
    o.Transform().SetLocalScale({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(r.ContainsScreenPoint({1024.0f, 768.0f}));
    Vector2 local;
    EXPECT_FALSE(r.ScreenToLocalPoint({1024.0f, 768.0f}, local));
}

// Anchors taken from the device's safe area put a stretched panel exactly over it.
TEST(RectTransformTest, SafeAreaAnchorsCoverTheSafeArea)
{
    uitest::UiWorld world(2400, 1080);
    world.SetSafeArea({80.0f, 0.0f, 2240.0f, 1080.0f});
    world.Step();
    const Rect safe = world.Device().SafeArea();
    engine::SceneObject& o = engine::CreateUiObject(world.Scene(), "Safe", &world.canvas->Owner());
    RectTransform& r = RectTransform::On(o);
    r.Stretch();
    r.SetAnchors({safe.x / 2400.0f, safe.y / 1080.0f}, {safe.XMax() / 2400.0f, safe.YMax() / 1080.0f});
    ExpectRect(r.ScreenRect(), 80.0f, 0.0f, 2240.0f, 1080.0f, 0.05f);
}

TEST(RectTransformTest, ReparentingKeepsTheWorldPlace)
{
    uitest::UiWorld world;
    engine::SceneObject& a = world.Box("A", {500.0f, 500.0f}, {400.0f, 400.0f});
    engine::SceneObject& b = world.Box("B", {1500.0f, 1000.0f}, {300.0f, 300.0f});
    engine::SceneObject& item = world.Box("Item", {50.0f, 0.0f}, {20.0f, 20.0f}, &a);
    const Vector2 before = RectTransform::On(item).ScreenRect().Center();
    item.SetParent(&b, true);
    EXPECT_NEAR(RectTransform::On(item).ScreenRect().Center().x, before.x, 1e-3f);
    EXPECT_NEAR(RectTransform::On(item).AnchoredPosition().x, 550.0f - 1500.0f, 1e-3f);
    // Later layout changes of the new parent move it with the new parent.
    RectTransform::On(b).SetAnchoredPosition({1600.0f, 1000.0f});
    EXPECT_NEAR(RectTransform::On(item).ScreenRect().Center().x, before.x + 100.0f, 1e-3f);
}
