#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// The engine's background work (file reads, decoding): jobs run one at a time, in the order
// they were submitted, either on one worker thread or, where the platform has no threads, on
// the main thread when the frame loop calls RunQueued(). Pending() reports how many jobs are
// queued or running, so a scripted clock can wait for them and a load takes the same frames in
// every run. Jobs must not log or touch engine state: they fill buffers their owner reads once
// the job has ended.
class WorkQueue {
public:
    enum class Mode { WorkerThread, MainThread };
    using JobId = std::uint64_t;

    explicit WorkQueue(Mode mode = Mode::WorkerThread);
    // Jobs still queued are dropped unrun; a running one is finished first.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    Mode GetMode() const { return _mode; }

    JobId Submit(std::function<void()> job);
    // Jobs queued or running.
    std::size_t Pending() const;
    bool IsPending(JobId id) const;
    // A queued job is dropped unrun; for a running one this waits until it has ended. Nothing
    // for a job that has ended, and nothing when a job cancels itself.
    void Cancel(JobId id);
    // Until the job has ended; on the main-thread queue a queued job runs now, on the caller.
    void Wait(JobId id);
    // Until nothing is pending on the worker; nothing on the main-thread queue, whose jobs run
    // at the start of the next frame either way. A scripted clock calls it between frames.
    void WaitIdle();
    // Main-thread queue: runs the jobs queued before the call, in order (a job they submit
    // waits for the next call). Nothing on the worker-thread queue.
    void RunQueued();

private:
    struct Entry {
        JobId Id;
        std::function<void()> Job;
    };

    void WorkerLoop();
    // Runs one entry on the calling thread with `_running` set around it; `lock` is held on
    // entry and exit, released while the job runs.
    void RunEntry(Entry entry, std::unique_lock<std::mutex>& lock);
    bool OnRunningThread() const;

    const Mode _mode;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Entry> _queued;
    JobId _nextId = 1;
    // The job being run (0 for none) and the thread running it.
    JobId _running = 0;
    std::thread::id _runningOn;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace engine
