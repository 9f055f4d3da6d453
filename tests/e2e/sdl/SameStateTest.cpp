// The same game, frames and touches give the same scene state in the SDL window with the GL
// renderer as on the headless backend: the window adds pixels, never behaviour.
#include "SdlTestSupport.h"

#include "game/app/AppSetup.h"
#include "RedrawFilter.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "core/RandomHelper.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

namespace {

// Both runs use this screen size, and the windowed run divides tap positions by it, so the tap
// positions below only hold at 800 by 600.
constexpr int W = 800;
constexpr int H = 600;
constexpr double FRAME = 1.0 / 60.0;

// One touch of the script: a finger down at a frame and up a few frames later, in screen pixels
// from the bottom-left. The positions are exact fractions of the screen, so the window's
// fraction-of-window finger events carry them without rounding.
struct Tap {
    int frame;
    float x, y;
};
// The first tap is on the privacy button in the top-right corner: a finger mapped upside down
// or mirrored would miss it.
const Tap TAPS[] = {{300, 750, 525}, {450, 400, 300}, {600, 250, 300}, {700, 600, 450}, {800, 400, 150}};
// 900 frames are 15 seconds of game time. The count must stay above the last lift, at frame 804,
// or a finger would still be down at the end.
constexpr int FRAMES = 900;
constexpr int TAP_FRAMES = 4;

// Puts process-wide state back to one fixed starting point. Both runs share a process, so this has
// to come before each of them, or the second would start with the first one's preferences, caches
// and random numbers.
void ResetProcessState()
{
    engine::Engine::ResetStatics();
    engine::Log::Reset();
    engine::Random::Seed(4242);
    // The lambda keeps its own copy of the counter, so each reset hands out 1, 2, 3 and so on from
    // the start and both runs shuffle alike.
    std::uint32_t shuffle = 1;
    Orvendale::RandomHelper::SetShuffleSeedSource([shuffle]() mutable { return shuffle++; });
    engine::Preferences::Reset();
    engine::Resources::Reset();
    engine::PackagedData::Reset();
    engine::Material::ResetGlobals();
    engine::Texture::ResetStatics();
}

// Writes an object and then its children, depth first, one line each. Sibling order is part of the
// text, so the same objects in another order count as a difference.
void Describe(const engine::SceneObject& o, const std::string& parent, std::ostringstream& out)
{
    // A root gets no leading slash: a root Menu with a child Ok gives the paths Menu and Menu/Ok.
    const std::string path = parent.empty() ? o.Name() : parent + "/" + o.Name();
    const auto p = o.Transform().Position();
    char line[512];
    std::snprintf(line, sizeof line, "%s %d %.4f %.4f %.4f\n", path.c_str(), o.ActiveInHierarchy() ? 1 : 0, p.x, p.y, p.z);
    out << line;
    for (const engine::SceneObject* child : o.Children()) Describe(*child, path, out);
}

// The scene, the sounds started and the stored preferences, as text to compare.
std::string State(engine::Engine& engine)
{
    std::ostringstream out;
    out << "scene " << engine.Scenes().ActiveScene().Name() << "\n";
    for (engine::Scene* scene : {&engine.Scenes().ActiveScene(), &engine.Scenes().PersistentScene()})
        for (const engine::SceneObject* root : scene->RootObjects()) Describe(*root, "", out);
    // Without a mixer there are simply no sound lines. The start time is written too, so the same
    // clip started at another moment shows up as a difference.
    if (const auto* mixer = engine.Service<engine::Mixer>())
        for (const auto& r : mixer->PlayLog()) out << "sound " << r.Clip << " " << r.GameTime << "\n";
    for (const auto& e : engine::Preferences::Instance().Entries()) out << "pref " << e.Key << "=" << e.Value << "\n";
    return out.str();
}

// Runs the script; `touch` delivers one finger event (down, or up) to the platform under test.
std::string RunScript(engine::Platform platform, const std::function<void(bool down, float x, float y)>& touch,
    std::vector<std::string>* checkpoints)
{
    AppOptions options;
    options.Platform = platform;
    options.DataRoot = LURV_DATA_DIR;
    AppSetup app(options);
    app.LoadFirstScene();
    for (int frame = 0; frame < FRAMES; ++frame) {
        // Touches go out before the frame of the same number runs, on both backends, so neither
        // sees a tap one frame later than the other.
        for (const Tap& t : TAPS) {
            if (frame == t.frame) touch(true, t.x, t.y);
            if (frame == t.frame + TAP_FRAMES) touch(false, t.x, t.y);
        }
        app.Engine().Frame(FRAME);
        // True after frames 149, 299, 449, 599, 749 and 899, which makes six checkpoints. Those at
        // 299, 449 and 599 fall just before a tap, so the first one that differs narrows down
        // which tap caused it.
        if (frame % 150 == 149) checkpoints->push_back(State(app.Engine()));
    }
    return State(app.Engine());
}

std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string lx, ly;
    for (int line = 1;; ++line) {
        // Both reads happen in every round; joining them in one condition could skip the second
        // and put the texts out of step.
        const bool gx = bool(std::getline(x, lx));
        const bool gy = bool(std::getline(y, ly));
        if (!gx && !gy) return "none";
        if (lx != ly || gx != gy) return "line " + std::to_string(line) + ":\n  headless: " + lx + "\n  windowed: " + ly;
    }
}

TEST(SameStateTest, WindowedAndHeadlessRunsAgreeFrameForFrame)
{
    std::vector<std::string> headlessChecks, windowedChecks;

    ResetProcessState();
    std::string headlessState;
    {
        headless::HeadlessDevice device;
        device.Width = W;
        device.Height = H;
        // These values have to match what the SDL device reports in the second run, where dpi and
        // language are overridden to the same values.
        device.DotsPerInch = 160.0f;
        device.Language = "en-US";
        device.Model = "Linux desktop";
        device.RunningPlatform = engine::RuntimePlatform::Linux;
        headless::HeadlessWindow window(device);
        headless::HeadlessRenderer renderer;
        engine::Platform platform;
        platform.device = &device;
        platform.window = &window;
        platform.renderer = &renderer;
        headlessState = RunScript(platform, [&](bool down, float x, float y) {
            // The event is captured by value because the queued callback can run after this call
            // has returned and its parameters are gone.
            window.Queue([=](engine::Input& in) {
                if (down) in.PointerDown(0, {x, y});
                else in.PointerUp(0, {x, y});
            });
        }, &headlessChecks);
    }
    // Done once the app and renderer of this run are destroyed, so no shared font carries over
    // into the windowed run.
    engine::FontLibrary::ResetShared();

    ResetProcessState();
    std::string windowedState;
    {
        sdl::WindowOptions o;
        o.WindowWidth = W;
        o.WindowHeight = H;
        o.Hidden = true;
        // Game time comes from FRAME, not the clock, so waiting for the display would only slow
        // the 900 frames down.
        o.VSync = false;
        sdl::SdlWindow window(o);
        ASSERT_TRUE(window.Ok()) << window.Error();
        ASSERT_EQ(window.Width(), W);
        gl::GlRenderer renderer;
        ASSERT_TRUE(renderer.Ok());
        // The platform gets this filter in place of the renderer, and its counters show below that
        // unchanged frames were skipped.
        RedrawFilter filter(renderer, &window);
        sdl::DeviceOverrides overrides;
        overrides.Dpi = 160.0f;
        overrides.Language = "en-US";
        sdl::SdlDevice device(&window, overrides);
        engine::Platform platform;
        platform.device = &device;
        platform.window = &window;
        platform.renderer = &filter;
        windowedState = RunScript(platform, [&](bool down, float x, float y) {
            // SDL wants fractions from the top-left corner, so y is flipped: the tap at 750, 525
            // becomes 0.9375, 0.125.
            sdltest::PushFinger(down ? SDL_FINGERDOWN : SDL_FINGERUP, 5, 31337, x / W, 1.0f - y / H);
        }, &windowedChecks);
        EXPECT_GT(filter.FramesSkipped(), 0u) << "a still screen should not be drawn again";
        EXPECT_GT(filter.FramesDrawn(), 0u);
    }
    engine::FontLibrary::ResetShared();

    ASSERT_EQ(headlessChecks.size(), windowedChecks.size());
    // Checkpoint i was taken after frame 150 * i + 149. Comparing with == inside EXPECT_TRUE keeps
    // a failure to the first differing line instead of printing both whole states.
    for (std::size_t i = 0; i < headlessChecks.size(); ++i)
        EXPECT_TRUE(headlessChecks[i] == windowedChecks[i])
            << "at checkpoint " << i << ", " << FirstDifference(headlessChecks[i], windowedChecks[i]);
    EXPECT_TRUE(headlessState == windowedState) << FirstDifference(headlessState, windowedState);
    // Two runs stuck on the splash would agree as well, so this makes sure the script got
    // somewhere.
    EXPECT_NE(headlessState.find("scene MainMenu"), std::string::npos) << "the splash should have led to the menu";
}

} // namespace
