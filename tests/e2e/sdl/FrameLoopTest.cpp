// The windowed frame loop: a still screen drops to the idle rate and is not drawn again; input
// or a change on screen brings the full rate back at once.
#include "SdlTestSupport.h"

#include "FrameLoop.h"
#include "RedrawFilter.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

TEST(FrameLoopTest, AStillScreenIdlesAndWakesOnInputOrChange)
{
    engine::Engine::ResetStatics();
    engine::Texture::ResetStatics();
    sdl::WindowOptions o;
    o.WindowWidth = 320;
    o.WindowHeight = 200;
    o.Hidden = true;
    o.VSync = false;
    sdl::SdlWindow window(o);
    ASSERT_TRUE(window.Ok()) << window.Error();
    gl::GlRenderer renderer;
    RedrawFilter filter(renderer, &window);
    sdl::SdlDevice device(&window, {});
    engine::Platform platform;
    platform.device = &device;
    platform.window = &window;
    platform.renderer = &filter;
    engine::Engine engine(platform);
    engine::EngineServices services(engine);
    auto& scene = engine.Scenes().ActiveScene();
    scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
    engine::ImageData image;
    image.Width = image.Height = 4;
    image.Pixels.assign(4 * 4 * 4, 200);
    auto& box = scene.CreateObject("Box");
    box.AddComponent<engine::SpriteRenderer>().SetSprite(
        engine::Sprite::WholeTexture("box", std::make_shared<engine::Texture>("box", image)));

    FrameLoop loop(engine, window, filter);
    auto runFor = [&](double seconds) {
        const std::uint64_t before = loop.Frames();
        const double end = Now() + seconds;
        while (Now() < end) loop.Step();
        return loop.Frames() - before;
    };
    // The idle delay counts frame time, so on a loaded machine slow first frames reach it later
    // than the wall clock suggests; wait for it with room to spare instead of a fixed time.
    auto runUntilIdle = [&] {
        const double end = Now() + 10.0;
        while (!loop.Idle() && Now() < end) loop.Step();
        return loop.Idle();
    };
    EXPECT_TRUE(runUntilIdle()) << "nothing has moved for more than the idle delay";
    const std::uint64_t drawn = filter.FramesDrawn();
    const std::uint64_t idleFrames = runFor(1.0);
    // Loose bounds: the point is the drop from 60 to about 10, not the exact count.
    EXPECT_LE(idleFrames, std::uint64_t(FrameLoop::IDLE_FRAMES_PER_SECOND + 5));
    EXPECT_GE(idleFrames, std::uint64_t(3));
    EXPECT_EQ(filter.FramesDrawn(), drawn) << "a still screen is not drawn again";

    // Input wakes the loop in the next frame, whatever the screen does.
    sdltest::PushMouseMotion(10, 10);
    loop.Step();
    loop.Step();
    EXPECT_FALSE(loop.Idle());
    ASSERT_TRUE(runUntilIdle());

    // So does a change on screen, which is drawn.
    box.Transform().SetPosition({0.5f, 0.0f, 0.0f});
    loop.Step();
    EXPECT_FALSE(loop.Idle());
    EXPECT_EQ(filter.FramesDrawn(), drawn + 1);
    // Five frames at the idle rate would take half a second; at the full rate a twelfth of one.
    const double fullRateStart = Now();
    for (int i = 0; i < 5; ++i) loop.Step();
    EXPECT_LT(Now() - fullRateStart, 0.3) << "the full rate is back";
}

TEST(FrameLoopTest, EndsWhenTheWindowClosesOrTheGameQuits)
{
    engine::Engine::ResetStatics();
    sdl::WindowOptions o;
    o.WindowWidth = 160;
    o.WindowHeight = 100;
    o.Hidden = true;
    for (bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "quit" : "close");
        sdl::SdlWindow window(o);
        ASSERT_TRUE(window.Ok()) << window.Error();
        gl::GlRenderer renderer;
        RedrawFilter filter(renderer, &window);
        sdl::SdlDevice device(&window, {});
        engine::Platform platform;
        platform.device = &device;
        platform.window = &window;
        platform.renderer = &filter;
        engine::Engine engine(platform);
        FrameLoop loop(engine, window, filter);
        int frames = 0;
        loop.Run([&] {
            if (++frames == 3) {
                if (byQuit) device.Quit();
                else {
                    SDL_Event e{};
                    e.type = SDL_QUIT;
                    SDL_PushEvent(&e);
                }
            }
            return frames < 100;
        });
        // Asked after the third frame: a close event is seen in the next frame's poll.
        EXPECT_EQ(frames, byQuit ? 3 : 4);
    }
}

} // namespace
