#include "UiTestWorld.h"

#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::RectTransform;
using engine::Vector2;

namespace {

// A gallery-like row on a 2048x1536 screen: a 1600x400 viewport centred on the screen and a
// 4000-unit-wide content starting at the viewport's left edge, with a thumbnail button every
// 500 units.
struct Row {
    explicit Row(uitest::UiWorld& w) : world(w)
    {
        engine::SceneObject& viewObject = world.Box("Scroll", {1024.0f, 768.0f}, {1600.0f, 400.0f});
        viewObject.AddComponent<engine::Image>();
        scroll = &viewObject.AddComponent<engine::ScrollView>();
        engine::SceneObject& contentObject = engine::CreateUiObject(world.Scene(), "Content", &viewObject);
        content = &RectTransform::On(contentObject);
        content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        content->SetPivot({0.0f, 0.5f});
        content->SetSizeDelta({4000.0f, 0.0f});
        content->SetAnchoredPosition({0.0f, 0.0f});
        scroll->SetContent(content);
        for (int i = 0; i < 8; ++i) {
            engine::SceneObject& thumb = engine::CreateUiObject(world.Scene(), "Thumb" + std::to_string(i), &contentObject);
            RectTransform::On(thumb).Place({0.0f, 0.5f}, {250.0f + 500.0f * float(i), 0.0f}, {400.0f, 300.0f});
            thumb.AddComponent<engine::Image>();
            thumb.AddComponent<engine::Button>().OnClick().AddListener([this, i] { clicked.push_back(i); });
        }
        scroll->OnValueChanged().AddListener([this](Vector2 v) { values.push_back(v.x); });
        world.Step();
    }
    float X() const { return content->AnchoredPosition().x; }

    uitest::UiWorld& world;
    engine::ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicked;
    std::vector<float> values;
};

} // namespace

TEST(ScrollViewTest, DragFollowsTheFingerOnceBeyondTheThreshold)
{
    uitest::UiWorld world;
    Row row(world);
    // Slide left by 600 pixels over 10 frames from a thumbnail and hold.
    row.world.Slide({1300.0f, 768.0f}, {700.0f, 768.0f}, 10, 0, false);
    // The drag begins 40 units in, so the content lags the finger by the threshold.
    EXPECT_NEAR(row.X(), -600.0f + 60.0f, 1.0f);
    EXPECT_TRUE(row.scroll->IsDragging());
    ASSERT_FALSE(row.values.empty());
    EXPECT_GT(row.values.back(), 0.0f);
    EXPECT_NEAR(row.scroll->HorizontalNormalizedPosition(), 540.0f / 2400.0f, 1e-3f);
    EXPECT_TRUE(row.clicked.empty());
    // Held still then lifted: no glide.
    row.world.Step(10);
    row.world.TouchUp(0, {700.0f, 768.0f});
    row.world.Step(30);
    EXPECT_NEAR(row.X(), -540.0f, 2.0f);
    EXPECT_TRUE(row.clicked.empty()) << "a scroll that started on a thumbnail does not tap it";
}

TEST(ScrollViewTest, FlickGlidesAndSlowsToAStop)
{
    uitest::UiWorld world;
    Row row(world);
    row.world.Slide({1500.0f, 768.0f}, {900.0f, 768.0f}, 6);
    const float atRelease = row.X();
    const float speed = row.scroll->Velocity().x;
    EXPECT_LT(speed, -1000.0f);
    row.world.Step(5);
    EXPECT_LT(row.X(), atRelease - 50.0f);
    EXPECT_GT(row.scroll->Velocity().x, speed) << "slowing down";
    row.world.Advance(6.0);
    EXPECT_EQ(row.scroll->Velocity().x, 0.0f);
    const float rest = row.X();
    row.world.Step(10);
    EXPECT_EQ(row.X(), rest);
    EXPECT_GE(rest, -2400.0f - 1.0f);

    // A finger on the gliding row stops it at once.
    row.content->SetAnchoredPosition({-1000.0f, 0.0f});
    row.scroll->SetVelocity({-3000.0f, 0.0f});
    row.world.Step();
    row.world.TouchDown(1, {1024.0f, 900.0f});
    row.world.Step();
    const float held = row.X();
    row.world.Step(10);
    EXPECT_EQ(row.X(), held);
    row.world.TouchUp(1, {1024.0f, 900.0f});
    row.world.Step();
}

TEST(ScrollViewTest, ElasticEndsStretchAndSpringBack)
{
    uitest::UiWorld world;
    Row row(world);
    // Pull right beyond the start by 400 pixels past the threshold.
    row.world.Slide({600.0f, 768.0f}, {1040.0f, 768.0f}, 8, 0, false);
    const float stretched = row.X();
    EXPECT_GT(stretched, 10.0f);
    EXPECT_LT(stretched, 400.0f) << "rubber-banded, less than the finger moved";
    row.world.TouchUp(0, {1040.0f, 768.0f});
    row.world.Step();
    row.world.Advance(1.0);
    EXPECT_NEAR(row.X(), 0.0f, 0.5f);

    // The same at the far end.
    row.content->SetAnchoredPosition({-2400.0f, 0.0f});
    row.world.Step();
    row.world.Slide({1400.0f, 768.0f}, {800.0f, 768.0f}, 8);
    row.world.Advance(1.5);
    EXPECT_NEAR(row.X(), -2400.0f, 0.5f);
}

TEST(ScrollViewTest, ClampedMovementNeverLeavesTheEnds)
{
    uitest::UiWorld world;
    Row row(world);
    row.scroll->MovementType = engine::ScrollMovement::Clamped;
    row.world.Slide({600.0f, 768.0f}, {1400.0f, 768.0f}, 8);
    EXPECT_EQ(row.X(), 0.0f);
    row.world.Slide({1800.0f, 768.0f}, {200.0f, 768.0f}, 3);
    row.world.Advance(3.0);
    EXPECT_GE(row.X(), -2400.0f - 0.01f);
    EXPECT_NEAR(row.X(), -2400.0f, 0.5f);
}

TEST(ScrollViewTest, ThumbnailsInsideTheRowStillTakeForgivingTaps)
{
    uitest::UiWorld world;
    Row row(world);
    // Thumb1 lies at 224 + 750 = 974 on the screen.
    row.world.Tap({974.0f, 768.0f});
    // A tap that slides 30 units is still a tap and does not scroll.
    row.world.Slide({974.0f, 768.0f}, {1004.0f, 780.0f}, 3);
    EXPECT_EQ(row.clicked, (std::vector<int>{1, 1}));
    EXPECT_EQ(row.X(), 0.0f);

    // Parts of the content outside the viewport are clipped: not hit, and drawn with a clip.
    EXPECT_EQ(row.world.ui->Raycast({1900.0f, 768.0f}), nullptr);
    bool clipped = false;
    for (const auto& q : row.world.render->BuildFrame().Quads) {
        if (q.Source && *q.Source == "Thumb5") {
            ASSERT_TRUE(q.ScreenClip.has_value());
            EXPECT_NEAR(q.ScreenClip->x, 224.0f, 0.01f);
            EXPECT_NEAR(q.ScreenClip->width, 1600.0f, 0.01f);
            clipped = true;
        }
    }
    EXPECT_TRUE(clipped);
}

// Whoever moves the content (a restored scroll position), the value event follows once.
TEST(ScrollViewTest, ValueEventsFollowEveryMove)
{
    uitest::UiWorld world;
    Row row(world);
    row.content->SetAnchoredPosition({-1200.0f, 0.0f});
    row.world.Step();
    ASSERT_EQ(row.values.size(), 1u);
    EXPECT_NEAR(row.values[0], 0.5f, 1e-4f);
    row.world.Step(5);
    EXPECT_EQ(row.values.size(), 1u) << "no event while nothing moves";

    row.scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(row.X(), -2400.0f, 1e-3f);
    EXPECT_EQ(row.values.size(), 2u);

    // A position restored while the row is hidden is where it starts when shown, not a scroll.
    row.scroll->Owner().SetActive(false);
    row.world.Step();
    row.content->SetAnchoredPosition({-600.0f, 0.0f});
    row.scroll->Owner().SetActive(true);
    row.world.Step(3);
    EXPECT_EQ(row.values.size(), 2u);
    EXPECT_EQ(row.X(), -600.0f);
    row.world.Slide({1000.0f, 768.0f}, {800.0f, 768.0f}, 4);
    EXPECT_GT(row.values.size(), 2u);
}
