/*
 * Drives a headless engine world frame by frame and checks what a frame does and in which order.
 * Components, routines, tweens, jobs and stage hooks append words to one shared trace, and the
 * tests compare that trace with the expected sequence after a step. The remaining tests read state
 * straight from the engine instead: clock values, registered services, static resets, device
 * settings and the number of audio frames pumped. Set-up such as hooks, touches or time scale has
 * to come before the step that should see it.
 */
#include "engine/Engine.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// Suspends before it records, so a routine started in frame 1 first writes "routine" in frame 2.
engine::Routine Resumes(Trace* trace)
{
    for (;;) {
        co_await engine::NextFrame{};
        trace->push_back("routine");
    }
}

struct Probe : engine::Component {
    explicit Probe(Trace* t) : trace(t) {}
    void Start() override { trace->push_back("start"); }
    void Update() override
    {
        trace->push_back("update touches=" + std::to_string(GetInput().TouchCount()));
        // Runs the set-up once, in the first frame. The second frame then shows only what keeps
        // going by itself: the routine and the tween.
        if (Time().FrameCount() == 1) {
            StartRoutine(Resumes(trace));
            // The length of 10 keeps the tween running through both steps, so it ticks again in
            // the second trace.
            Tweens().Value(Owner(), 0.0f, 1.0f, 10.0f, [this](float) { trace->push_back("tween"); });
            engine::SceneObject& doomed = Owner().GetScene().CreateObject("doomed");
            doomed.AddComponent<Dies>(trace);
            // Only marks the object; "destroy" appears after "tween" in the first trace, when the
            // frame flushes its destroyed objects.
            engine::Destroy(doomed);
        }
    }
    struct Dies : engine::Component {
        explicit Dies(Trace* t) : trace(t) {}
        void OnDestroy() override { trace->push_back("destroy"); }
        Trace* trace;
    };
    // Not owned. The tests declare the trace after the world, so it is gone before the world is
    // torn down; Probe must therefore not record anything from an OnDestroy.
    Trace* trace;
};

TEST(Frame, RunsItsStagesInTheDocumentedOrder)
{
    test::World world;
    Trace trace;
    world.CreateObject("probe").AddComponent<Probe>(&trace);
    // Registered in a different order from the expected ui, render, audio, after, so a pass cannot
    // come from registration order.
    for (auto stage : {engine::FrameStage::AfterFrame, engine::FrameStage::Audio, engine::FrameStage::UiLayout,
             engine::FrameStage::Render}) {
        // The stage is captured by value because the loop variable changes and ends before the
        // hooks run.
        world.Engine().AddStageHook(stage, [&trace, stage](engine::Engine&) {
            trace.push_back(stage == engine::FrameStage::UiLayout ? "ui"
                            : stage == engine::FrameStage::Render ? "render"
                            : stage == engine::FrameStage::Audio  ? "audio"
                                                                   : "after");
        });
    }
    // The finger is never lifted, which is why the second frame also reports one touch.
    world.TouchDown(0, {10, 10});
    world.Step();
    EXPECT_EQ(trace, (Trace{"start", "update touches=1", "tween", "destroy", "ui", "render", "audio", "after"}))
        << "input is polled before Update; a tween started in Update ticks in the same frame";
    trace.clear();
    world.Step();
    // Resumed routines run between Update and the tweens. "start" and "destroy" are missing
    // because both happen once.
    EXPECT_EQ(trace, (Trace{"update touches=1", "routine", "tween", "ui", "render", "audio", "after"}));
}

TEST(Frame, AnEngineWithoutThreadsRunsItsBackgroundJobsFirstInTheNextFrame)
{
    test::World world(test::World::NO_SERVICES, engine::WorkQueue::Mode::MainThread);
    Trace trace;
    world.CreateObject("probe").AddComponent<Probe>(&trace);
    world.Engine().Work().Submit([&trace] { trace.push_back("job"); });
    // Submit only queues in this mode; the job has to wait for the step.
    EXPECT_EQ(world.Engine().Work().Pending(), 1u);
    world.Step();
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "job") << "queued work runs before the frame's input and updates";
    EXPECT_EQ(world.Engine().Work().Pending(), 0u);
}

TEST(Frame, ClockIsSampledOncePerFrameAndHooksCanBeRemoved)
{
    test::World world;
    world.Clock().SetTimeScale(2.0f);
    int calls = 0;
    const int id = world.Engine().AddStageHook(engine::FrameStage::Render, [&](engine::Engine&) { ++calls; });
    // At time scale 2, a real step of 0.25 advances game time and delta time by 0.5, while real
    // time still moves by 0.25.
    world.StepBy(0.25);
    EXPECT_DOUBLE_EQ(world.Clock().GameTime(), 0.5);
    EXPECT_DOUBLE_EQ(world.Clock().RealTime(), 0.25);
    EXPECT_FLOAT_EQ(world.Clock().DeltaTime(), 0.5f);
    world.Engine().RemoveStageHook(id);
    // Calls Frame from inside a running frame. The nested call is refused with an error and counts
    // for nothing: the two outer steps leave the frame count and the presented count at 2.
    world.Engine().AddStageHook(engine::FrameStage::UiLayout, [](engine::Engine& e) { e.Frame(1.0); });
    world.Step();
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "Engine: Frame called while a frame is running"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.Clock().FrameCount(), 2u);
    EXPECT_EQ(world.Window().Presented, 2);
}

TEST(Frame, CurrentEngineIsTheLastBuiltAndServicesAreFoundByType)
{
    struct Camera {
        int id = 7;
    } camera;
    {
        test::World world;
        EXPECT_EQ(engine::Engine::TryCurrent(), &world.Engine());
        // The service is stored as a pointer under its type. The camera is declared outside the
        // block, so it outlives the world that points to it.
        world.Engine().SetService<Camera>(&camera);
        EXPECT_EQ(world.Engine().Service<Camera>()->id, 7);
        // Setting null removes the entry, and the lookup then returns null.
        world.Engine().SetService<Camera>(nullptr);
        EXPECT_EQ(world.Engine().Service<Camera>(), nullptr);
    }
    EXPECT_EQ(engine::Engine::TryCurrent(), nullptr);
}

TEST(Frame, StaticResetsRunWhenAWorldIsBuilt)
{
    // Static storage lets the lambda reach it without a capture and keeps it valid should the
    // reset run again after this test.
    static int instance = 0;
    engine::Engine::RegisterStaticReset([] { instance = 0; });
    // Set after registering, so the 0 below can only come from building the world.
    instance = 5;
    test::World world;
    EXPECT_EQ(instance, 0);
}

TEST(Frame, HeadlessDeviceReportsWhatTheTestSetAndRecordsUrlsAndQuit)
{
    test::World world;
    world.SetScreenSize(1080, 1920);
    world.SetDpi(440.0f);
    world.SetLanguage("de-DE");
    world.SetDeviceModel("Pixel 7");
    // The same reference is used to the end, so the safe area set later shows that the device
    // reports current values.
    engine::IDevice& device = world.Engine().Device();
    EXPECT_EQ(device.ScreenWidth(), 1080);
    EXPECT_EQ(device.ScreenHeight(), 1920);
    EXPECT_FLOAT_EQ(device.Dpi(), 440.0f);
    EXPECT_EQ(device.SafeArea(), engine::Rect(0, 0, 1080, 1920)) << "no safe area set means the whole screen";
    world.SetSafeArea({0, 80, 1080, 1760});
    EXPECT_EQ(device.SafeArea(), engine::Rect(0, 80, 1080, 1760));
    EXPECT_EQ(device.SystemLanguage(), "de-DE");
    EXPECT_EQ(device.DeviceModel(), "Pixel 7");
    device.OpenURL("https://example.org/a");
    device.Quit();
    EXPECT_EQ(world.OpenedUrls(), std::vector<std::string>{"https://example.org/a"});
    EXPECT_TRUE(world.QuitRequested());
}

} // namespace

namespace {

// At 44100 frames a second, 60 steps of 735 give 44100, and 8 steps of 5512.5 give another 44100,
// 88200 in total. Dropping the half frame each time would give 8 x 5512 = 44096, 4 short.
TEST(Frame, HeadlessAudioPlaysAlongWithTheFramesWithoutLosingFractions)
{
    test::World world;
    int filled = 0;
    ASSERT_TRUE(world.Audio().Open(44100, 2, [&](float* out, int frames, int channels) {
        filled += frames;
        out[0] = 0.5f;
        (void)channels;
    }));
    world.Step(60); // 735 frames each
    world.SetFrameDuration(1.0 / 8.0);
    world.Step(8); // 5512.5 frames each: 5512 and 5513 by turns
    EXPECT_EQ(filled, 88200);
    EXPECT_EQ(world.Audio().FramesPumped, 88200);
    // The eighth long step gets the larger share, 5513 frames, with two samples per frame for the
    // two channels.
    EXPECT_EQ(world.Audio().LastBuffer.size(), 2u * 5513u);
    world.Audio().Available = false;
    world.Audio().Close();
    EXPECT_FALSE(world.Audio().Open(44100, 2, nullptr)) << "no sound server";
}

} // namespace
