/*
 * Checks the quads the interface hands to the render system: their order, tint, corners and
 * texture coordinates. The tests build canvases, boxes and images, run a frame, then read the draw
 * list of LastFrame through two helpers, one picking quads by source name and one reducing the
 * list to names in drawing order. Quads are listed back to front, so a later one covers an earlier
 * one, and raycasts are expected to agree by hitting the topmost first. A change to the scene
 * shows in the list only after another frame.
 */
#include "UiTestWorld.h"
#include "backends/headless/HeadlessDevice.h"

#include "engine/assets/ImageData.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::DrawQuad;
using engine::Vector2;

namespace {

// The pointers lead into the list itself, so they hold only while its quads stay unchanged. The
// tests look a name up again after each Step instead of keeping old results.
std::vector<const DrawQuad*> QuadsOf(const engine::DrawList& list, const std::string& name)
{
    std::vector<const DrawQuad*> out;
    for (const DrawQuad& q : list.Quads) {
        // A quad may have no source, so the pointer is tested before the name is read.
        if (q.Source && *q.Source == name) out.push_back(&q);
    }
    return out;
}

std::vector<std::string> Order(const engine::DrawList& list)
{
    std::vector<std::string> out;
    for (const DrawQuad& q : list.Quads) {
        // Folds a run of quads from one source into a single name, so an image cut into several
        // cells counts once. A source that comes back after another is listed again, which would
        // show up as a wrong order.
        if (q.Source && (out.empty() || out.back() != *q.Source)) out.push_back(*q.Source);
    }
    return out;
}

std::shared_ptr<engine::Texture> MakeTexture(int w, int h)
{
    engine::ImageData image;
    image.Width = w;
    image.Height = h;
    // Four values per pixel, all at their maximum. Both sides are widened before multiplying, so
    // the product is not computed in int.
    image.Pixels.assign(std::size_t(w) * std::size_t(h) * 4, 255);
    return std::make_shared<engine::Texture>("tex", std::move(image));
}

} // namespace

// Parents before children, later siblings on top, canvases by sort order; hidden subtrees and
// disabled graphics draw nothing.
TEST(UiDrawTest, HierarchyOrderAndCanvasSortOrder)
{
    uitest::UiWorld world;
    // Sort order 5 puts this canvas last in the list although its image is added before the boxes.
    engine::Canvas& top = engine::CreateCanvas(world.Scene(), "Top", 5);
    engine::SceneObject& over = engine::CreateUiObject(world.Scene(), "Over", &top.Owner());
    engine::RectTransform::On(over).Stretch();
    over.AddComponent<engine::Image>();

    engine::SceneObject& panel = world.Box("Panel", {1024.0f, 768.0f}, {800.0f, 600.0f});
    panel.AddComponent<engine::Image>();
    world.Box("First", {0.0f, 0.0f}, {100.0f, 100.0f}, &panel).AddComponent<engine::Image>();
    engine::SceneObject& second = world.Box("Second", {50.0f, 0.0f}, {100.0f, 100.0f}, &panel);
    second.AddComponent<engine::Image>();
    world.Box("Inner", {0.0f, 0.0f}, {10.0f, 10.0f}, &second).AddComponent<engine::Image>();
    world.Box("Last", {1500.0f, 300.0f}, {100.0f, 100.0f}).AddComponent<engine::Image>();
    world.Step();
    // The walk goes depth first: Inner, a child of Second, comes right after it and before Last,
    // which is a later sibling of Panel.
    EXPECT_EQ(Order(world.render->LastFrame()),
              (std::vector<std::string>{"Panel", "First", "Second", "Inner", "Last", "Over"}));
    EXPECT_EQ(QuadsOf(world.render->LastFrame(), "Over").front()->SortingOrder, 5);
    EXPECT_EQ(QuadsOf(world.render->LastFrame(), "Over").front()->Space, engine::DrawSpace::Screen);

    // Hiding Second takes its child Inner along, while disabling Panel's image removes only
    // Panel's own quads and leaves First drawn.
    second.SetActive(false);
    panel.GetComponent<engine::Image>()->SetEnabled(false);
    // Below the other canvas now, so Over moves from the end of the order to its start.
    top.SetSortOrder(-1);
    world.Step();
    EXPECT_EQ(Order(world.render->LastFrame()), (std::vector<std::string>{"Over", "First", "Last"}));
    // What is on top is hit first.
    EXPECT_EQ(world.ui->Raycast({1500.0f, 300.0f})->Name(), "Last");
}

// Alpha multiplies down nested groups; a group that does not block raycasts lets taps through
// to what lies beneath, and one that ignores its parents starts afresh.
TEST(UiDrawTest, CanvasGroupsMultiplyAlphaAndCanLetPointersThrough)
{
    uitest::UiWorld world;
    int below = 0;
    world.MakeButton("Below", {1024.0f, 768.0f}, {400.0f, 400.0f}, &below);
    engine::SceneObject& menu = world.Box("Menu", {1024.0f, 768.0f}, {1000.0f, 1000.0f});
    auto& outer = menu.AddComponent<engine::CanvasGroup>();
    outer.SetAlpha(0.5f);
    engine::SceneObject& dialog = world.Box("Dialog", {0.0f, 0.0f}, {600.0f, 600.0f}, &menu);
    dialog.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    auto& image = dialog.AddComponent<engine::Image>();
    image.SetColor({1.0f, 0.0f, 0.0f, 0.8f});
    world.Step();
    const auto quads = QuadsOf(world.render->LastFrame(), "Dialog");
    ASSERT_EQ(quads.size(), 1u);
    // The two groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 brings it to 0.2.
    EXPECT_NEAR(quads[0]->Tint.a, 0.8f * 0.25f, 1e-6f);
    // Fading touches alpha alone; the colour is not darkened with it.
    EXPECT_EQ(quads[0]->Tint.r, 1.0f);

    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(below, 0) << "a faded panel still catches taps";
    // Set on the outer group only, yet it also opens the dialog nested inside, whose own group
    // still blocks.
    outer.SetBlocksRaycasts(false);
    world.Tap({1024.0f, 768.0f});
    EXPECT_EQ(below, 1);

    // The dialog now counts from its own group: alpha becomes 0.8 * 0.5 = 0.4, and it blocks
    // raycasts again whatever Menu says.
    dialog.GetComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    world.Step();
    EXPECT_NEAR(QuadsOf(world.render->LastFrame(), "Dialog")[0]->Tint.a, 0.8f * 0.5f, 1e-6f);
    EXPECT_NEAR(engine::CanvasGroup::EffectFor(dialog).Alpha, 0.5f, 1e-6f);
    EXPECT_TRUE(engine::CanvasGroup::EffectFor(dialog).BlocksRaycasts);

    // Fully transparent: nothing is drawn.
    outer.SetAlpha(0.0f);
    world.Step();
    EXPECT_TRUE(QuadsOf(world.render->LastFrame(), "Menu").empty());
}

TEST(UiDrawTest, ImagesFitAndSlice)
{
    uitest::UiWorld world;
    auto texture = MakeTexture(200, 100);
    engine::Sprite wide("wide", texture, {0.0f, 0.0f, 200.0f, 100.0f});

    engine::SceneObject& fit = world.Box("Fit", {500.0f, 500.0f}, {300.0f, 300.0f});
    auto& fitImage = fit.AddComponent<engine::Image>();
    fitImage.SetSprite(wide);
    // The 2:1 sprite is limited by the width of its square box: 300 wide makes it 150 tall,
    // centred on 500, so it spans 425 to 575 in y.
    fitImage.SetPreserveAspect(true);

    engine::SceneObject& panel = world.Box("Panel", {1200.0f, 800.0f}, {600.0f, 400.0f});
    auto& panelImage = panel.AddComponent<engine::Image>();
    panelImage.SetSprite(wide);
    // In the order left, bottom, right, top, as the cell sizes below show: 20 + 30 and 10 + 40
    // each take 50 from the centre cell.
    panelImage.SetBorder(engine::SliceBorder{20.0f, 10.0f, 30.0f, 40.0f});
    world.Step();

    const auto fitQuads = QuadsOf(world.render->LastFrame(), "Fit");
    ASSERT_EQ(fitQuads.size(), 1u);
    EXPECT_NEAR(fitQuads[0]->Corners[0].x, 350.0f, 1e-3f);
    EXPECT_NEAR(fitQuads[0]->Corners[2].x, 650.0f, 1e-3f);
    EXPECT_NEAR(fitQuads[0]->Corners[0].y, 425.0f, 1e-3f);
    EXPECT_NEAR(fitQuads[0]->Corners[2].y, 575.0f, 1e-3f);
    EXPECT_EQ(fitQuads[0]->MainTexture, texture.get());

    const auto cells = QuadsOf(world.render->LastFrame(), "Panel");
    // Three rows of three, starting at the bottom left, which puts the centre at index 4.
    ASSERT_EQ(cells.size(), 9u);
    // Bottom-left corner cell: 20 wide, 10 tall, the sprite's first 20 pixels and last 10 rows.
    EXPECT_NEAR(cells[0]->Corners[2].x - cells[0]->Corners[0].x, 20.0f, 1e-3f);
    EXPECT_NEAR(cells[0]->Corners[2].y - cells[0]->Corners[0].y, 10.0f, 1e-3f);
    // 20 of the 200 pixels across is 0.1. Rows count from the top of the texture, so the last 10
    // of 100 begin at 0.9.
    EXPECT_NEAR(cells[0]->Uv.U1, 0.1f, 1e-5f);
    EXPECT_NEAR(cells[0]->Uv.V0, 0.9f, 1e-5f);
    // Centre cell stretches over the rest.
    EXPECT_NEAR(cells[4]->Corners[2].x - cells[4]->Corners[0].x, 600.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(cells[4]->Corners[2].y - cells[4]->Corners[0].y, 400.0f - 50.0f, 1e-3f);

    // A sprite whose texture was released draws nothing (no white box).
    texture->Release();
    // LastFrame still holds the quads drawn before the release, so a new frame has to run first.
    world.Step();
    EXPECT_TRUE(QuadsOf(world.render->LastFrame(), "Fit").empty());
}

// The interface is drawn over the world and keeps drawing through scale tweens and rotation.
TEST(UiDrawTest, CornersFollowRotationAndScale)
{
    uitest::UiWorld world(1920, 1080);
    world.Step();
    // Corners are in pixels while the box is placed in canvas units, so every expected number is
    // multiplied by this factor.
    const float s = world.canvas->ScaleFactor();
    engine::SceneObject& o = world.Box("Star", {1000.0f, 700.0f}, {200.0f, 100.0f});
    o.AddComponent<engine::Image>();
    o.Transform().SetLocalRotation(90.0f);
    o.Transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    world.Step();
    const auto q = QuadsOf(world.render->LastFrame(), "Star");
    ASSERT_EQ(q.size(), 1u);
    // Bottom-left corner (-100, -50) scaled by 0.5 and turned a quarter: (25, -50) from the centre.
    const Vector2 centre{1000.0f * s, 700.0f * s};
    // Index 0 stays with the box's own bottom-left corner through the turn, even though that
    // corner now lies at the bottom right on screen.
    EXPECT_NEAR(q[0]->Corners[0].x, centre.x + 25.0f * s, 1e-2f);
    EXPECT_NEAR(q[0]->Corners[0].y, centre.y - 50.0f * s, 1e-2f);
}

// Canvases made before the interface system (a scene built first) are found all the same.
TEST(UiDrawTest, CanvasesMadeBeforeTheSystemAreDrawn)
{
    // A bare engine: the test world would bring its interface system along from the start.
    headless::HeadlessDevice device;
    // The declaration order matters: the platform points at the device, the engine is built on the
    // platform, and both systems on the engine. Locals are destroyed in reverse, so the systems go
    // before the engine they use.
    device.Width = 800;
    device.Height = 600;
    engine::Platform platform;
    platform.device = &device;
    engine::Engine bare(platform);
    engine::RenderSystem render(bare);
    engine::Canvas& canvas = engine::CreateCanvas(bare.Scenes().ActiveScene(), "Early");
    engine::SceneObject& box = engine::CreateUiObject(bare.Scenes().ActiveScene(), "Box", &canvas.Owner());
    box.AddComponent<engine::Image>();
    engine::UiSystem ui(bare);
    // One frame is enough for the late system to find the canvas and draw its box.
    bare.Frame(1.0 / 60.0);
    EXPECT_EQ(QuadsOf(render.LastFrame(), "Box").size(), 1u);
    EXPECT_EQ(ui.Canvases(), (std::vector<engine::Canvas*>{&canvas}));
    // The middle of the 800x600 screen, where the box lies without having been placed.
    EXPECT_EQ(ui.Raycast({400.0f, 300.0f}), &box);
}
