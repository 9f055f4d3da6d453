/*
 * Runs coroutine routines in a test world with 0.1 s frames and compares their steps, in order,
 * with an expected trace. The coroutines at the top append to a Trace owned by the test, mostly
 * stamped by At with the current frame, and suspend on a frame, a time or a child routine. A test
 * usually hands one to StartRoutine on the fixture's host, which runs it to its first wait inside
 * the call, then steps the world and checks what was recorded. Frame 0 is the time before the
 * first Step.
 */
#include "engine/sequence/Routine.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// Records each step with the frame it ran in.
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(engine::Routine::Frame()); }

// Adds nothing to Component; the tests only need a concrete owner for their routines.
struct Host : engine::Component {};

engine::Routine Waits(Trace* trace)
{
    trace->push_back(At("begin"));
    co_await engine::NextFrame{};
    trace->push_back(At("next"));
    co_await engine::WaitSeconds{0.3};
    trace->push_back(At("after 0.3"));
    co_await engine::WaitSeconds{0.0};
    trace->push_back(At("after 0"));
}

// With `frames` at 0 the loop is skipped and the body runs from begin to end without suspending.
engine::Routine Child(Trace* trace, int frames)
{
    trace->push_back(At("child begin"));
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    trace->push_back(At("child end"));
}

engine::Routine Parent(Trace* trace)
{
    trace->push_back(At("parent begin"));
    co_await Child(trace, 2);
    trace->push_back(At("parent after child"));
    co_await Child(trace, 0); // a child that never waits keeps the parent going at once
    trace->push_back(At("parent after instant child"));
}

// Drives the child by hand instead of awaiting it, so the waiting between steps is this routine's
// own job.
engine::Routine Stepper(Trace* trace)
{
    engine::Routine child = Child(trace, 2);
    while (child.StepOnce()) {
        trace->push_back(At("stepped"));
        co_await engine::NextFrame{};
    }
    trace->push_back(At("stepper done"));
}

// Has no end of its own, so only a stop or the loss of its owner ends it. The trace's size counts
// its steps, the first of them taken inside StartRoutine.
engine::Routine Forever(Trace* trace)
{
    for (;;) {
        trace->push_back(At("tick"));
        co_await engine::NextFrame{};
    }
}

engine::Routine HidesItself(engine::SceneObject* obj, Trace* trace)
{
    co_await engine::NextFrame{};
    // Hiding the owner from inside a running step does not cut that step short: the next line
    // still records, and the routine ends once it suspends.
    obj->SetActive(false);
    trace->push_back("hid");
    co_await engine::NextFrame{};
    trace->push_back("continued");
}

engine::Routine Throws()
{
    // Waiting a frame first makes the exception leave a resumed step and not the StartRoutine
    // call.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
}

engine::Routine CatchesChild(Trace* trace)
{
    try {
        co_await Throws();
    } catch (const std::runtime_error& e) {
        trace->push_back(At(e.what()));
    }
}

// Starts `next` on the host during its first step, keeping the id it is given, then waits.
engine::Routine StartsAnother(engine::Component* host, engine::Routine next, int* nextId, Trace* trace)
{
    *nextId = host->StartRoutine(std::move(next));
    for (;;) {
        trace->push_back("waiting");
        co_await engine::NextFrame{};
    }
}

// Members are built in the order declared, and each needs an earlier one: obj comes from world,
// host from obj. Moving world below them would use it before it exists.
struct RoutineFixture : ::testing::Test {
    RoutineFixture() { world.SetFrameDuration(0.1); }
    test::World world;
    engine::SceneObject& obj = world.CreateObject("host");
    Host& host = obj.AddComponent<Host>();
    Trace trace;
};

TEST_F(RoutineFixture, RunsToTheFirstWaitAtOnceThenNextFrameAndWaitSecondsInGameTime)
{
    world.Step(); // frame 1
    host.StartRoutine(Waits(&trace));
    EXPECT_EQ(trace, Trace{"begin@1"});
    world.Step(5);
    // 0.3 s of 0.1 s frames from frame 2 is frame 5; a wait of 0 is the next frame.
    EXPECT_EQ(trace, (Trace{"begin@1", "next@2", "after 0.3@5", "after 0@6"}));
}

TEST_F(RoutineFixture, WaitSecondsFollowsTheTimeScale)
{
    // Half speed stretches the wait from three frames to six: 0.3 / (0.1 * 0.5).
    world.Clock().SetTimeScale(0.5f);
    host.StartRoutine(Waits(&trace));
    world.Step(8);
    EXPECT_EQ(trace[2], "after 0.3@7"); // six frames of 0.05 s after frame 1
}

TEST_F(RoutineFixture, WaitUntilGoesOnAtOnceWhenTrueElseTestsInLaterPasses)
{
    bool flag = true;
    // The pointers come in as parameters because a coroutine copies those into its own frame;
    // captures would stay in the lambda object, which the coroutine does not keep alive.
    auto waiter = [](bool* f, Trace* t) -> engine::Routine {
        co_await engine::WaitUntil{[f] { return *f; }};
        t->push_back(At("first"));
        *f = false;
        co_await engine::WaitUntil{[f] { return *f; }};
        t->push_back(At("second"));
    };
    host.StartRoutine(waiter(&flag, &trace));
    EXPECT_EQ(trace, Trace{"first@0"});
    // The passes of frames 1 and 2 find the flag false. It is set between frames, so frame 3 is
    // the first to see it true.
    world.Step(2);
    flag = true;
    world.Step();
    EXPECT_EQ(trace, (Trace{"first@0", "second@3"}));
}

TEST_F(RoutineFixture, ParentResumesInTheSamePassThatItsChildEnds)
{
    host.StartRoutine(Parent(&trace));
    // The first child waits two frames and ends in frame 2; everything after it follows in that
    // same pass, which leaves the third frame nothing to run.
    world.Step(3);
    EXPECT_EQ(trace, (Trace{"parent begin@0", "child begin@0", "child end@2", "parent after child@2",
                            "child begin@2", "child end@2", "parent after instant child@2"}));
}

TEST_F(RoutineFixture, StepOnceAdvancesAChildOneStepPerFrame)
{
    host.StartRoutine(Stepper(&trace));
    world.Step(4);
    // StepOnce returns true in frames 0 and 1. In frame 2 it runs the child to its end and returns
    // false, so the loop stops without another wait.
    EXPECT_EQ(trace, (Trace{"child begin@0", "stepped@0", "stepped@1", "child end@2", "stepper done@2"}));
}

TEST_F(RoutineFixture, StepOnceHonoursWhatTheChildWaitsFor)
{
    // Held by the test and not started on a host, so it advances only through the StepOnce calls
    // below.
    engine::Routine r = Waits(&trace);
    EXPECT_TRUE(r.StepOnce());
    EXPECT_TRUE(r.StepOnce()) << "a NextFrame wait is not ready within the same frame";
    EXPECT_EQ(trace.size(), 1u);
    world.Step();
    EXPECT_TRUE(r.StepOnce());
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_FALSE(engine::Routine().StepOnce());
}

TEST_F(RoutineFixture, HidingTheOwnerOrAnAncestorEndsTheRoutineForGood)
{
    engine::SceneObject& parent = world.CreateObject("parent");
    obj.SetParent(&parent);
    host.StartRoutine(Forever(&trace));
    world.Step();
    parent.SetActive(false);
    // Shown again before any frame runs, so the hiding itself must have ended the routine; a check
    // left to the next pass would find the object visible and carry on.
    parent.SetActive(true);
    world.Step(3);
    EXPECT_EQ(trace, (Trace{"tick@0", "tick@1"}));
    EXPECT_EQ(world.Engine().Routines().RunningCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineThatHidesItsOwnObjectEndsAfterItSuspends)
{
    host.StartRoutine(HidesItself(&obj, &trace));
    world.Step(3);
    EXPECT_EQ(trace, Trace{"hid"});
}

TEST_F(RoutineFixture, DisablingTheComponentKeepsItsRoutinesRunning)
{
    host.StartRoutine(Forever(&trace));
    host.SetEnabled(false);
    world.Step();
    // One tick from the start, one from the frame after the disabling.
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(RoutineFixture, DestroyedOwnerEndsItsRoutinesAndStopAllIsPerComponent)
{
    Host& other = obj.AddComponent<Host>();
    Trace otherTrace;
    host.StartRoutine(Forever(&trace));
    const int id = other.StartRoutine(Forever(&otherTrace));
    EXPECT_GT(id, 0);
    host.StopAllRoutines();
    world.Step();
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(otherTrace.size(), 2u);
    // Destruction does not take hold at once. The ticks are one at the start, one in the first
    // Step and one in the frame of the destroy; the last frame adds none.
    engine::Destroy(other);
    world.Step(2);
    EXPECT_EQ(otherTrace.size(), 3u) << "runs in the frame of the destroy, not after";
}

// Starts inside a start: A starts B during its first step, which starts C during its own. A
// stopped routine left in the list beforehand must not shift anyone's entry, so every start
// returns its own id and each routine stops by it.
TEST_F(RoutineFixture, NestedStartsKeepEachRoutinesIdAndAllStayStoppable)
{
    host.StopRoutine(host.StartRoutine(Forever(&trace)));
    Trace a;
    Trace b;
    Trace c;
    int idB = 0;
    int idC = 0;
    // When this outer call returns, all three routines have run their first step, so idB and idC
    // are already written.
    const int idA = host.StartRoutine(
        StartsAnother(&host, StartsAnother(&host, Forever(&c), &idC, &b), &idB, &a));
    EXPECT_GT(idA, 0);
    EXPECT_GT(idB, 0);
    EXPECT_GT(idC, 0);
    EXPECT_NE(idA, idB);
    EXPECT_NE(idB, idC);
    EXPECT_EQ(world.Engine().Routines().RunningCount(), 3u);

    world.Step();
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(c.size(), 2u);
    // Stopped in another order than they were started, so each must be found by its id and not by
    // its place.
    for (int id : {idB, idA, idC}) host.StopRoutine(id);
    EXPECT_EQ(world.Engine().Routines().RunningCount(), 0u);
    world.Step();
    EXPECT_EQ(a.size() + b.size() + c.size(), 6u) << "no routine runs after its stop";
}

TEST_F(RoutineFixture, StartingOnAHiddenObjectIsRefusedWithAWarning)
{
    obj.SetActive(false);
    // 0 is the answer for a refused start. A coroutine runs none of its body until it is first
    // stepped, so the one created here leaves no tick.
    EXPECT_EQ(host.StartRoutine(Forever(&trace)), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "Component: cannot start a routine"));
}

TEST_F(RoutineFixture, AnExceptionEndsOnlyThatRoutineWithAnError)
{
    host.StartRoutine(Throws());
    host.StartRoutine(Forever(&trace));
    world.Step(2);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "boom"));
    // One tick at the start and one in each frame: the throw in frame 1 does not cost the other
    // routine its pass.
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(RoutineFixture, AChildsExceptionReachesTheAwaitingParent)
{
    host.StartRoutine(CatchesChild(&trace));
    world.Step(2);
    EXPECT_EQ(trace, Trace{"boom@1"});
    // The parent catches the exception at its co_await, so none is left over to be logged.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

} // namespace
