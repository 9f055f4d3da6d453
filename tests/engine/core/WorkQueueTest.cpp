#include "engine/core/WorkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::WorkQueue;

namespace {

constexpr WorkQueue::Mode MODES[] = {WorkQueue::Mode::WorkerThread, WorkQueue::Mode::MainThread};

const char* Name(WorkQueue::Mode mode) { return mode == WorkQueue::Mode::WorkerThread ? "worker" : "main thread"; }

// A job that holds the worker until released, so the jobs behind it stay queued.
struct Gate {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};

    std::function<void()> Job()
    {
        return [this] {
            started.set_value();
            released.wait();
            finished = true;
        };
    }
    // Lets the job go a little later from another thread, while the caller blocks on it.
    std::thread ReleaseSoon()
    {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release.set_value();
        });
    }
};

} // namespace

TEST(WorkQueue, RunsJobsInOrderAndReportsWhatIsPendingInBothModes)
{
    for (const WorkQueue::Mode mode : MODES) {
        // One worker runs the jobs one at a time, in the order they came.
        WorkQueue queue(mode, 1);
        std::mutex mutex;
        std::vector<int> order;
        std::vector<WorkQueue::JobId> ids;
        for (int i = 0; i < 5; ++i) {
            ids.push_back(queue.Submit([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            }));
        }
        if (mode == WorkQueue::Mode::MainThread) {
            // Nothing runs until the frame loop or the scripted clock asks.
            EXPECT_EQ(queue.Pending(), 5u);
            EXPECT_TRUE(queue.IsPending(ids[4]));
            EXPECT_TRUE(order.empty());
        }
        queue.WaitIdle();
        EXPECT_EQ(queue.Pending(), 0u) << Name(mode);
        EXPECT_FALSE(queue.IsPending(ids[0])) << Name(mode);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4})) << Name(mode);
    }
}

TEST(WorkQueue, ContinuationsRunOnTheMainThreadAtTheNextFrameInBothModes)
{
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::string> seen;
        std::thread::id continuedOn;
        int decoded = 0;
        // A read whose job starts a decode, as a loader chains them: both end before the next
        // frame in either mode, so a scripted run sees the result in the same frame.
        queue.Submit(
            [&] {
                queue.Submit([&] { decoded = 42; }, [&] { seen.push_back("decoded " + std::to_string(decoded)); });
            },
            [&] {
                continuedOn = std::this_thread::get_id();
                seen.push_back("read");
            });
        queue.WaitIdle();
        EXPECT_EQ(queue.Pending(), 0u) << Name(mode);
        EXPECT_TRUE(seen.empty()) << "continuations wait for the frame (" << Name(mode) << ")";
        queue.RunQueued();
        // In the order the jobs ended, which a pool leaves open.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"decoded 42", "read"})) << Name(mode);
        EXPECT_EQ(continuedOn, caller) << Name(mode);

        // Waiting for a job runs its continuation at once; a cancelled job's never runs.
        bool waitedFor = false;
        bool cancelled = false;
        const WorkQueue::JobId wanted = queue.Submit([] {}, [&] { waitedFor = true; });
        const WorkQueue::JobId unwanted = queue.Submit([] {}, [&] { cancelled = true; });
        queue.Wait(wanted);
        EXPECT_TRUE(waitedFor) << Name(mode);
        queue.WaitIdle();
        queue.Cancel(unwanted);
        queue.RunQueued();
        EXPECT_FALSE(cancelled) << Name(mode);
    }
}

TEST(WorkQueue, TheMainThreadQueueSpreadsItsJobsOverFramesByTheBudget)
{
    WorkQueue queue(WorkQueue::Mode::MainThread);
    int ran = 0;
    for (int i = 0; i < 3; ++i) queue.Submit([&] { ++ran; });
    // No time to spare: one job a frame, never none.
    queue.RunQueued(std::chrono::nanoseconds(0));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue.Pending(), 2u);
    queue.RunQueued(std::chrono::nanoseconds(0));
    EXPECT_EQ(ran, 2);
    queue.RunQueued(std::chrono::seconds(1));
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST(WorkQueue, APoolRunsJobsAtOnceAndCountsEachRunningOne)
{
    WorkQueue queue(WorkQueue::Mode::WorkerThread, 3);
    EXPECT_EQ(queue.Workers(), 3u);
    Gate gates[3];
    for (Gate& gate : gates) queue.Submit(gate.Job());
    std::atomic<bool> fourth{false};
    queue.Submit([&] { fourth = true; });
    // All three hold a worker at the same time; the fourth waits for a free one.
    for (Gate& gate : gates) gate.started.get_future().wait();
    EXPECT_EQ(queue.Pending(), 4u);
    EXPECT_FALSE(fourth);
    for (Gate& gate : gates) gate.release.set_value();
    queue.WaitIdle();
    EXPECT_TRUE(fourth);
    EXPECT_EQ(queue.Pending(), 0u);

    // A job that waits for one queued behind it runs that one itself, so a busy pool cannot
    // wait on itself.
    WorkQueue single(WorkQueue::Mode::WorkerThread, 1);
    std::promise<WorkQueue::JobId> later;
    std::shared_future<WorkQueue::JobId> laterId = later.get_future().share();
    std::atomic<bool> innerDone{false};
    std::atomic<bool> outerDone{false};
    single.Submit([&] {
        single.Wait(laterId.get());
        outerDone = innerDone.load();
    });
    later.set_value(single.Submit([&] { innerDone = true; }));
    single.WaitIdle();
    EXPECT_TRUE(outerDone);
}

TEST(WorkQueue, TheMainThreadQueueRunsInTheFrameOnlyWhatWasQueuedBeforeIt)
{
    WorkQueue queue(WorkQueue::Mode::MainThread);
    std::vector<std::string> ran;
    queue.Submit([&] {
        ran.push_back("read");
        // Work a job starts waits for the next frame.
        queue.Submit([&] { ran.push_back("decode"); });
    });
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    queue.Submit([&] { ranOn = std::this_thread::get_id(); });

    queue.RunQueued();
    EXPECT_EQ(ran, (std::vector<std::string>{"read"}));
    EXPECT_EQ(ranOn, caller);
    EXPECT_EQ(queue.Pending(), 1u);
    queue.RunQueued();
    EXPECT_EQ(ran, (std::vector<std::string>{"read", "decode"}));
    EXPECT_EQ(queue.Pending(), 0u);

    // Wait runs one job at once, on the caller, and leaves the rest queued.
    bool first = false;
    bool second = false;
    queue.Submit([&] { first = true; });
    const WorkQueue::JobId id = queue.Submit([&] { second = true; });
    queue.Wait(id);
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_EQ(queue.Pending(), 1u);
}

TEST(WorkQueue, TheWorkerThreadQueueIgnoresTheFrameAndWaitEndsWithTheJob)
{
    WorkQueue queue(WorkQueue::Mode::WorkerThread);
    Gate gate;
    std::thread::id ranOn;
    const WorkQueue::JobId id = queue.Submit([&] {
        ranOn = std::this_thread::get_id();
        gate.Job()();
    });
    gate.started.get_future().wait();
    queue.RunQueued();
    EXPECT_FALSE(gate.finished);
    std::thread releaser = gate.ReleaseSoon();
    queue.Wait(id);
    EXPECT_TRUE(gate.finished) << "wait returned while the job still ran";
    EXPECT_NE(ranOn, std::this_thread::get_id());
    releaser.join();
}

TEST(WorkQueue, CancelDropsAQueuedJobAndWaitsForARunningOne)
{
    // Main thread: a cancelled job never runs, the others do.
    {
        WorkQueue queue(WorkQueue::Mode::MainThread);
        bool dropped = false;
        bool kept = false;
        const WorkQueue::JobId id = queue.Submit([&] { dropped = true; });
        queue.Submit([&] { kept = true; });
        queue.Cancel(id);
        EXPECT_EQ(queue.Pending(), 1u);
        queue.RunQueued();
        EXPECT_FALSE(dropped);
        EXPECT_TRUE(kept);
        queue.Cancel(id); // ended or unknown: nothing
    }
    // One worker: one job running, one queued behind it.
    WorkQueue queue(WorkQueue::Mode::WorkerThread, 1);
    Gate gate;
    const WorkQueue::JobId running = queue.Submit(gate.Job());
    std::atomic<bool> dropped{false};
    const WorkQueue::JobId queued = queue.Submit([&] { dropped = true; });
    gate.started.get_future().wait();
    EXPECT_EQ(queue.Pending(), 2u);
    EXPECT_TRUE(queue.IsPending(running));
    queue.Cancel(queued);
    EXPECT_EQ(queue.Pending(), 1u);
    std::thread releaser = gate.ReleaseSoon();
    queue.Cancel(running);
    EXPECT_TRUE(gate.finished) << "cancel returned while the job still ran";
    releaser.join();
    queue.WaitIdle();
    EXPECT_FALSE(dropped);
}

TEST(WorkQueue, AJobMayCancelOrWaitForItselfWithoutHanging)
{
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode);
        std::promise<WorkQueue::JobId> id;
        std::shared_future<WorkQueue::JobId> self = id.get_future().share();
        std::atomic<bool> done{false};
        id.set_value(queue.Submit([&] {
            queue.Cancel(self.get());
            queue.Wait(self.get());
            queue.WaitIdle();
            done = true;
        }));
        queue.WaitIdle();
        queue.RunQueued();
        EXPECT_TRUE(done) << Name(mode);
    }
}

TEST(WorkQueue, DestroyingTheQueueFinishesTheRunningJobAndDropsTheQueued)
{
    Gate gate;
    std::atomic<int> ranAfter{0};
    std::thread releaser;
    {
        WorkQueue queue(WorkQueue::Mode::WorkerThread, 1);
        queue.Submit(gate.Job());
        for (int i = 0; i < 3; ++i) queue.Submit([&] { ++ranAfter; });
        gate.started.get_future().wait();
        releaser = gate.ReleaseSoon();
    }
    EXPECT_TRUE(gate.finished);
    EXPECT_EQ(ranAfter, 0);
    releaser.join();

    // A main-thread queue never ran its jobs; they go with it.
    bool ran = false;
    {
        WorkQueue queue(WorkQueue::Mode::MainThread);
        queue.Submit([&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST(WorkQueue, JobsOfOneSequenceNeverOverlapAndKeepTheirOrder)
{
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode, 4);
        const WorkQueue::Sequence writes = queue.NewSequence();
        std::mutex mutex;
        std::vector<int> order;
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        std::vector<WorkQueue::JobId> ids;
        for (int i = 0; i < 20; ++i) {
            ids.push_back(queue.Submit(
                [&, i] {
                    if (++inside > 1) overlapped = true;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        order.push_back(i);
                    }
                    --inside;
                },
                nullptr, writes));
            // Free jobs beside them may run at any time.
            queue.Submit([] { std::this_thread::sleep_for(std::chrono::microseconds(100)); });
        }
        // Waiting for a late one first still runs the ones before it first.
        queue.Wait(ids[10]);
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_GE(order.size(), 11u) << Name(mode);
        }
        queue.WaitIdle();
        EXPECT_FALSE(overlapped) << Name(mode);
        std::vector<int> expected(20);
        for (int i = 0; i < 20; ++i) expected[std::size_t(i)] = i;
        EXPECT_EQ(order, expected) << Name(mode);
    }
}
