#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The engine's background work (file reads, decoding, saving). Jobs start in the order they were
// submitted, either on a small pool of worker threads or, where the platform has no threads,
// on the main thread when the frame loop calls RunQueued(). Jobs of one sequence (writes to one
// store, say) run one at a time, in the order they were submitted. Pending() reports how many jobs
// are queued or running, so a scripted clock can wait for them and a load takes the same frames
// in every run. Jobs must not touch engine state: they fill buffers, and the owner reads them
// in the job's continuation, which runs on the main thread at the start of the frame after the
// job has ended (or when the owner waits for the job).
class WorkQueue {
public:
    enum class Mode { WorkerThread, MainThread };
    using JobId = std::uint64_t;
    using Job = std::function<void()>;
    // 0 is no sequence: such a job may run beside any other.
    using Sequence = std::uint64_t;

    // `workers` is the most worker threads that run jobs at once (0: DefaultWorkers()); they
    // start as jobs arrive, so an engine that never works in the background has none. A
    // main-thread queue has no threads.
    explicit WorkQueue(Mode mode = Mode::WorkerThread, unsigned workers = 0);
    // Jobs still queued and continuations not yet run are dropped; running jobs finish first.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // The machine's hardware threads less one for the frame loop, at least 1 and at most 4.
    static unsigned DefaultWorkers();

    Mode GetMode() const { return _mode; }
    // How many jobs may run at once: the worker threads allowed, 1 on the main thread.
    unsigned Workers() const { return _maxWorkers; }

    // A new sequence, for jobs that must not overlap and must keep their order.
    Sequence NewSequence();
    // `then` (optional) runs on the main thread once the job has ended: at the next
    // RunQueued(), or in Wait() for this job.
    JobId Submit(Job job, Job then = nullptr, Sequence sequence = 0);
    // Jobs queued or running (continuations waiting for the frame are not counted).
    std::size_t Pending() const;
    bool IsPending(JobId id) const;
    // A queued job is dropped unrun; for a running one this waits until it has ended. Its
    // continuation is dropped either way. Nothing for a job that has ended and whose
    // continuation has run, and nothing when a job cancels itself.
    void Cancel(JobId id);
    // Until the job has ended, then runs its continuation on the caller (unless the caller is a
    // job itself). A job still queued runs now, on the caller, rather than behind the others
    // (and a full pool never waits on itself).
    void Wait(JobId id);
    // Until nothing is queued or running, jobs submitted by jobs included; the main-thread
    // queue runs them all now, on the caller. Continuations wait for the next RunQueued(), so
    // both modes see the results in the same frame. A scripted clock calls it between frames.
    void WaitIdle();
    // The start of a frame. The main-thread queue runs the jobs queued before the call, in
    // order, until `budget` is spent (at least one job; the rest wait for the next frame, so a
    // long load never freezes the picture). Then, on either queue, the continuations of every
    // job that has ended run, in the order the jobs ended.
    void RunQueued(std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());

private:
    struct Entry {
        JobId Id = 0;
        Job Work;
        Job Then;
        Sequence InSequence = 0;
    };
    struct Running {
        JobId Id = 0;
        Sequence InSequence = 0;
    };

    void WorkerLoop();
    void StartWorkerIfNeeded();
    // Runs one entry on the calling thread, counted as running; `lock` is held on entry and
    // exit, released while the job runs. Its continuation joins `_ended` in the same locked
    // step that ends the job, so Pending() never misses a job between the two.
    void RunEntry(Entry entry, std::unique_lock<std::mutex>& lock);
    // The first queued entry that may start now (none of its sequence running), or end().
    std::deque<Entry>::iterator NextStartable();
    // Takes the entry out of `_queued` when it may start now (it is queued, and no job of its
    // sequence runs or is queued before it); false otherwise.
    bool TakeStartable(JobId id, Entry& out);
    bool TakeQueued(JobId id, Entry& out);
    bool IsRunning(JobId id) const;
    bool IsQueued(JobId id) const;
    // True when the calling thread is running a job of this queue.
    bool InJob() const;
    // Runs the ended job's continuation on the caller, if it has one waiting.
    void RunContinuation(JobId id, std::unique_lock<std::mutex>& lock);

    const Mode _mode;
    const unsigned _maxWorkers;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Entry> _queued;
    std::vector<Running> _running;
    // Ended jobs whose continuation has not run yet.
    std::deque<Entry> _ended;
    JobId _nextId = 1;
    Sequence _nextSequence = 1;
    bool _stopping = false;
    unsigned _idleWorkers = 0;
    std::vector<std::thread> _workers;
};

} // namespace engine
