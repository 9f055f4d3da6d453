#include "engine/core/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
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
        WorkQueue queue(mode);
        std::mutex mutex;
        std::vector<int> order;
        std::vector<WorkQueue::JobId> ids;
        for (int i = 0; i < 5; ++i) {
            ids.push_back(queue.Submit([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            }));
        }
        queue.WaitIdle();
        if (mode == WorkQueue::Mode::MainThread) {
            // Nothing runs until the frame loop asks.
            EXPECT_EQ(queue.Pending(), 5u);
            EXPECT_TRUE(queue.IsPending(ids[4]));
            EXPECT_TRUE(order.empty());
            queue.RunQueued();
        }
        EXPECT_EQ(queue.Pending(), 0u) << Name(mode);
        EXPECT_FALSE(queue.IsPending(ids[0])) << Name(mode);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4})) << Name(mode);
    }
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
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    const WorkQueue::JobId id = queue.Submit([&] {
        ranOn = std::this_thread::get_id();
        done = true;
    });
    queue.RunQueued();
    queue.Wait(id);
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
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
    // Worker: one job running, one queued behind it.
    WorkQueue queue(WorkQueue::Mode::WorkerThread);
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
        WorkQueue queue(WorkQueue::Mode::WorkerThread);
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
