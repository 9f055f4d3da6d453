// A panel fading as a whole (a canvas group part-way through its fade) is drawn once into a
// picture that each frame lays over the screen at the panel's alpha: the panel looks like one
// sheet growing clear, what lies inside it never shows through, and a frame of the fade costs
// one quad while the panel's contents stay the same.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/e2e/support/GlWorld.h"
#include "tests/e2e/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using engine::Color;
using engine::RectTransform;
using e2e::Near;
using e2e::Rgb;
using e2e::ToRgb;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
const Color TABLE{0.2f, 0.4f, 0.6f, 1.0f};
const Color BACKDROP{0.9f, 0.8f, 0.1f, 1.0f};
const Color BADGE{0.1f, 0.7f, 0.3f, 1.0f};

Rgb Over(Color top, float alpha, Color bottom)
{
    return ToRgb({top.r * alpha + bottom.r * (1.0f - alpha), top.g * alpha + bottom.g * (1.0f - alpha),
        top.b * alpha + bottom.b * (1.0f - alpha), 1.0f});
}

TEST(FadedPanel, FadesAsOnePictureKeptWhileItsContentsStayTheSame)
{
    e2e::GlWorld gl(WIDTH, HEIGHT);
    ASSERT_TRUE(gl.Context().Ok()) << gl.Context().Error();
    ASSERT_TRUE(gl.Renderer().Ok());
    engine::Engine& engine = gl.Start(false);
    auto render = std::make_unique<engine::RenderSystem>(engine);
    auto ui = std::make_unique<engine::UiSystem>(engine);
    engine::Scene& scene = engine.Scenes().ActiveScene();
    scene.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor(TABLE);

    // A panel: a backdrop over the whole screen and a badge in the middle of it.
    engine::SceneObject& root = engine::CreateCanvas(scene, "Canvas").Owner();
    engine::SceneObject& panel = engine::CreateUiObject(scene, "Panel", &root);
    RectTransform::On(panel).Stretch();
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    engine::SceneObject& backdrop = engine::CreateUiObject(scene, "Backdrop", &panel);
    RectTransform::On(backdrop).Stretch();
    backdrop.AddComponent<engine::Image>().SetColor(BACKDROP);
    engine::SceneObject& badge = engine::CreateUiObject(scene, "Badge", &panel);
    RectTransform::On(badge).Stretch();
    badge.AddComponent<engine::Image>().SetColor(BADGE);
    // The badge covers the middle third of the screen.
    RectTransform::On(badge).SetAnchors({1.0f / 3.0f, 1.0f / 3.0f}, {2.0f / 3.0f, 2.0f / 3.0f});

    gl::GlRenderer& renderer = gl.Renderer();
    auto frame = [&](const std::string& name) {
        gl.Step();
        EXPECT_TRUE(gl.Save("e2e-faded-panel-" + name + ".png"));
        return gl.Pixels();
    };
    auto corner = [](const std::vector<std::uint8_t>& rgba) { return e2e::PixelAt(rgba, WIDTH, HEIGHT, 4, 4); };
    auto middle = [](const std::vector<std::uint8_t>& rgba) { return e2e::PixelAt(rgba, WIDTH, HEIGHT, WIDTH / 2, HEIGHT / 2); };

    const struct {
        float alpha;
        int picturesDrawn;
    } steps[] = {{0.5f, 1}, {0.25f, 0}, {0.8f, 0}};
    for (const auto& step : steps) {
        group.SetAlpha(step.alpha);
        const std::vector<std::uint8_t> rgba = frame("alpha-" + std::to_string(int(step.alpha * 100)));
        SCOPED_TRACE("alpha " + std::to_string(step.alpha));
        EXPECT_EQ(renderer.LastFrameStats().fadedPanels, 1);
        EXPECT_EQ(renderer.LastFrameStats().picturesDrawn, step.picturesDrawn) << "drawn once for the whole fade";
        EXPECT_TRUE(Near(corner(rgba), Over(BACKDROP, step.alpha, TABLE), 2));
        // The backdrop does not show through the badge.
        EXPECT_TRUE(Near(middle(rgba), Over(BADGE, step.alpha, TABLE), 2));
    }

    // A change inside the panel draws its picture again.
    badge.GetComponent<engine::Image>()->SetColor(BACKDROP);
    const std::vector<std::uint8_t> changed = frame("changed");
    EXPECT_EQ(renderer.LastFrameStats().picturesDrawn, 1);
    EXPECT_TRUE(Near(middle(changed), Over(BACKDROP, 0.8f, TABLE), 2));

    // Quad by quad, as the comparison: the same where nothing overlaps.
    renderer.SetFadePicturesEnabled(false);
    const std::vector<std::uint8_t> oneByOne = frame("one-by-one");
    EXPECT_EQ(renderer.LastFrameStats().fadedPanels, 0);
    EXPECT_TRUE(Near(corner(oneByOne), corner(changed), 1));
    renderer.SetFadePicturesEnabled(true);

    // A panel at full opacity is no fade: drawn as it is.
    group.SetAlpha(1.0f);
    const std::vector<std::uint8_t> shown = frame("shown");
    EXPECT_EQ(renderer.LastFrameStats().fadedPanels, 0);
    EXPECT_TRUE(Near(corner(shown), ToRgb(BACKDROP), 1));

    ui.reset();
    render.reset();
}

// Over a screen that holds still (here one picture over all of it, kept as the cached layer), a
// frame of the fade is a cross-fade from that screen to the screen with the panel laid over it;
// where the panel has nothing the screen shows unchanged, as when each quad fades on its own.
TEST(FadedPanel, OverACachedScreenFadesAsACrossFadeThatLooksTheSame)
{
    e2e::GlWorld gl(WIDTH, HEIGHT);
    ASSERT_TRUE(gl.Context().Ok()) << gl.Context().Error();
    ASSERT_TRUE(gl.Renderer().Ok());
    engine::Engine& engine = gl.Start(false);
    auto render = std::make_unique<engine::RenderSystem>(engine);
    auto ui = std::make_unique<engine::UiSystem>(engine);
    engine::Scene& scene = engine.Scenes().ActiveScene();
    scene.CreateObject("Main Camera").AddComponent<engine::Camera>().SetBackgroundColor(TABLE);
    engine::SceneObject& root = engine::CreateCanvas(scene, "Canvas").Owner();
    engine::SceneObject& floor = engine::CreateUiObject(scene, "Floor", &root);
    RectTransform::On(floor).Stretch();
    floor.AddComponent<engine::Image>().SetColor(BACKDROP);
    // The panel holds a badge in the middle third and nothing elsewhere.
    engine::SceneObject& panel = engine::CreateUiObject(scene, "Panel", &root);
    RectTransform::On(panel).Stretch();
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    engine::SceneObject& badge = engine::CreateUiObject(scene, "Badge", &panel);
    RectTransform::On(badge).Stretch();
    badge.AddComponent<engine::Image>().SetColor(BADGE);
    RectTransform::On(badge).SetAnchors({1.0f / 3.0f, 1.0f / 3.0f}, {2.0f / 3.0f, 2.0f / 3.0f});

    gl::GlRenderer& renderer = gl.Renderer();
    auto corner = [](const std::vector<std::uint8_t>& rgba) { return e2e::PixelAt(rgba, WIDTH, HEIGHT, 4, 4); };
    auto middle = [](const std::vector<std::uint8_t>& rgba) { return e2e::PixelAt(rgba, WIDTH, HEIGHT, WIDTH / 2, HEIGHT / 2); };
    group.SetAlpha(0.6f);
    gl.Step(); // the first frame of the fade: the screen under it is not cached yet
    for (const float alpha : {0.5f, 0.25f, 0.8f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        group.SetAlpha(alpha);
        gl.Step();
        EXPECT_EQ(renderer.LastFrameStats().crossFades, 1);
        const std::vector<std::uint8_t> crossFaded = gl.Pixels();
        EXPECT_TRUE(Near(corner(crossFaded), ToRgb(BACKDROP), 1)) << "nothing of the panel lies there";
        EXPECT_TRUE(Near(middle(crossFaded), Over(BADGE, alpha, BACKDROP), 2));
        renderer.SetFadePicturesEnabled(false);
        gl.Step();
        const std::vector<std::uint8_t> oneByOne = gl.Pixels();
        renderer.SetFadePicturesEnabled(true);
        int most = 0;
        for (std::size_t i = 0; i < crossFaded.size(); ++i) most = std::max(most, std::abs(int(crossFaded[i]) - int(oneByOne[i])));
        EXPECT_LE(most, 2) << "the cross-fade shows what the panel's quads faded one by one show";
        gl.Step(); // the layer again after the comparison's whole frame
    }

    ui.reset();
    render.reset();
}

} // namespace
