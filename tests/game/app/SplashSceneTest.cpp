#include "game/app/SplashScene.h"
#include "game/scenes/SplashSceneBuilder.h"

#include "tests/game/app/ShellWorld.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SplashSceneTest : public ::testing::Test {
protected:
    SplashSceneTest()
    {
        world.Scenes().RegisterScene("Splash", &BuildSplashScene);
        // The rate is read inside the builder, so a test sees what held while the scene was being
        // built, not what was set afterwards.
        world.Scenes().RegisterScene("MainMenu", [this](engine::Scene& scene) {
            ++mainBuilds;
            loadedAtFrame = world.Clock().FrameCount();
            rateAtLoad = world.Clock().TargetFrameRate();
            scene.CreateObject("MainMarker");
        });
    }

    // Called by each test rather than the constructor, so a test can change frame duration, target
    // rate or time scale before the splash starts. The void return is required by ASSERT_NE.
    void LoadSplash()
    {
        world.Scenes().LoadScene("Splash");
        maker = Logo("maker_logo");
        product = Logo("product_logo");
        ASSERT_NE(maker, nullptr);
        ASSERT_NE(product, nullptr);
    }

    // Null both for a missing object and for one without an Image.
    engine::Image* Logo(const char* name)
    {
        engine::SceneObject* object = world.Scenes().Find(name);
        return object ? object->GetComponent<engine::Image>() : nullptr;
    }

    test::ShellWorld shell;
    // Bound to a member of shell, so shell has to stay declared before it.
    test::World& world = shell.world;
    engine::Image* maker = nullptr;
    engine::Image* product = nullptr;
    int mainBuilds = 0;
    std::uint64_t loadedAtFrame = 0;
    int rateAtLoad = 0;
};

TEST_F(SplashSceneTest, LogosFadeInOneAfterTheOtherByFrameDurations)
{
    // Coarse frames make the steps visible: a fade adds the frame's seconds to alpha, so the third
    // step ends at 1.2, and the product's logo begins in that same frame with 0.4.
    world.SetFrameDuration(0.4);
    LoadSplash();
    ASSERT_TRUE(maker->Owner().ActiveSelf());
    ASSERT_TRUE(product->Owner().ActiveSelf());
    // Invisible from the first frame, colour kept.
    EXPECT_FLOAT_EQ(maker->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(product->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(maker->GetColor().r, 1.0f);

    struct Expected {
        float maker;
        float product;
    };
    // Frame 1 only starts the sequence, which waits one frame.
    const std::vector<Expected> frames = {
        {0.0f, 0.0f}, {0.4f, 0.0f}, {0.8f, 0.0f}, {1.2f, 0.4f}, {1.2f, 0.8f}, {1.2f, 1.2f}, {1.2f, 1.2f},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        world.Step();
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(maker->Alpha(), frames[i].maker, 1e-5f);
        EXPECT_NEAR(product->Alpha(), frames[i].product, 1e-5f);
    }
    // Seven frames are 2.8 seconds, and the hold after the second fade is still running.
    EXPECT_EQ(mainBuilds, 0);
}

TEST_F(SplashSceneTest, AtSixtyFramesASecondTheMainSceneLoadsAfterAboutThreeSeconds)
{
    LoadSplash();
    int makerFrames = 0;
    int productFrames = 0;
    // The cap of 600 frames, ten seconds at this rate, ends the loop if the main scene never
    // loads; the assertion after it then fails.
    while (mainBuilds == 0 && world.Clock().FrameCount() < 600) {
        const float makerBefore = maker->Alpha();
        const float productBefore = product->Alpha();
        world.Step();
        // The load removes the logos, so their pointers must not be read after this step.
        if (mainBuilds) break;
        if (maker->Alpha() != makerBefore) ++makerFrames;
        if (product->Alpha() != productBefore) ++productFrames;
        // Logos never fade out.
        EXPECT_GE(maker->Alpha(), makerBefore);
        EXPECT_GE(product->Alpha(), productBefore);
    }
    ASSERT_EQ(mainBuilds, 1);
    EXPECT_NEAR(makerFrames, 60, 1);
    EXPECT_NEAR(productFrames, 60, 1);
    // One frame, two fades of a second, a second's hold and one frame.
    EXPECT_NEAR(static_cast<double>(loadedAtFrame) / 60.0, 3.0, 3.0 / 60.0);
    // The splash and its logos are gone with the load.
    EXPECT_EQ(world.Scenes().Find("maker_logo"), nullptr);
    EXPECT_NE(world.Scenes().Find("MainMarker"), nullptr);
    world.Advance(5.0);
    EXPECT_EQ(mainBuilds, 1);
}

TEST_F(SplashSceneTest, AsksForTheFadeFrameRateUntilTheMainSceneLoads)
{
    world.Clock().SetTargetFrameRate(60);
    LoadSplash();
    world.Step(2);
    EXPECT_EQ(world.Clock().TargetFrameRate(), SplashScene::FADE_FRAME_RATE);
    // About 2.53 seconds in, short of the load at about three; the further second below passes it.
    world.Advance(2.5);
    ASSERT_EQ(mainBuilds, 0);
    EXPECT_EQ(world.Clock().TargetFrameRate(), SplashScene::FADE_FRAME_RATE);
    world.Advance(1.0);
    ASSERT_EQ(mainBuilds, 1);
    // The main scene is built at the rate the splash found.
    EXPECT_EQ(rateAtLoad, 60);
    EXPECT_EQ(world.Clock().TargetFrameRate(), 60);
}

TEST_F(SplashSceneTest, SetsTheTimeScaleToOne)
{
    world.Clock().SetTimeScale(0.0f);
    LoadSplash();
    world.Step(2);
    EXPECT_FLOAT_EQ(world.Clock().TimeScale(), 1.0f);
    // The frame that set the scale was sampled paused; from the next one on the fade runs.
    world.Step();
    // Alpha grows by one per second, so one running frame leaves exactly that frame's duration.
    EXPECT_NEAR(maker->Alpha(), static_cast<float>(test::World::FRAME), 1e-5f);
}

TEST_F(SplashSceneTest, LogoPicturesAreLoaded)
{
    LoadSplash();
    ASSERT_TRUE(maker->GetSprite().has_value());
    ASSERT_TRUE(product->GetSprite().has_value());
    EXPECT_FALSE(world.LogContains(engine::LogLevel::Warning, "SplashSceneBuilder"));
}

TEST_F(SplashSceneTest, BothLogosFitOnLandscapeScreensOneAboveTheOther)
{
    struct Screen {
        int width;
        int height;
    };
    LoadSplash();
    // Aspect ratios from 4:3 to 20:9; at 1080 pixels high each logo needs at least 270.
    for (const Screen screen : {Screen{2048, 1536}, Screen{1920, 1080}, Screen{2400, 1080}, Screen{1280, 800}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        world.SetScreenSize(screen.width, screen.height);
        world.Step();
        const engine::Rect top = maker->Rect().ScreenRect();
        const engine::Rect bottom = product->Rect().ScreenRect();
        for (const engine::Rect& r : {top, bottom}) {
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            // Half a pixel of slack absorbs rounding in the layout.
            EXPECT_LE(r.x + r.width, static_cast<float>(screen.width) + 0.5f);
            EXPECT_LE(r.y + r.height, static_cast<float>(screen.height) + 0.5f);
            // Large enough to read from arm's length: a quarter of the screen's height at least.
            EXPECT_GE(r.height, screen.height / 4.0f);
        }
        // The maker's logo above, without overlap.
        EXPECT_GE(top.y, bottom.y + bottom.height);
    }
}

} // namespace
