/*
 * Runs submitted jobs on pool threads or on the calling thread, then leaves their continuations to
 * whoever calls RunQueued or Wait. An entry moves from `_queued` to `_running` and, if it has a
 * continuation, on to `_ended`; the moves happen under `_mutex`, and RunEntry is the one place
 * where a job executes. The lock is released around jobs, continuations and the destruction of
 * their captures, since those may call back into the queue. Workers and waiting callers share one
 * condition variable, so changes are announced with notify_all.
 */
#include "engine/core/WorkQueue.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// The queue and job the calling thread is running, if any: a job that waits on its own queue
// must not wait for itself, and continuations never run inside a job.
thread_local const WorkQueue* t_queue = nullptr;
// 0 stands for no job, which works because ids start at 1.
thread_local WorkQueue::JobId t_job = 0;

constexpr unsigned MAX_DEFAULT_WORKERS = 4;

} // namespace

WorkQueue::WorkQueue(Mode mode, unsigned workers)
    : _mode(mode), _maxWorkers(mode == Mode::MainThread ? 1u : (workers > 0 ? workers : DefaultWorkers()))
{
}

WorkQueue::~WorkQueue()
{
    std::deque<Entry> queued;
    std::deque<Entry> ended;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set in the same locked step that empties the queue: woken workers return instead of
        // looking for work, and a job still running no longer adds to `_ended`.
        _stopping = true;
        queued.swap(_queued);
        ended.swap(_ended);
    }
    _changed.notify_all();
    // The captures go outside the lock: they may hold requests that cancel their jobs.
    queued.clear();
    ended.clear();
    // Joined without the lock, because a worker finishing its job needs it to get out of RunEntry.
    // `_stopping` keeps new workers from being added to the list during the loop.
    for (std::thread& worker : _workers) worker.join();
}

unsigned WorkQueue::DefaultWorkers()
{
    // hardware_concurrency() may return 0 when the count is unknown, which gives 1 worker; 4
    // hardware threads give 3, and 16 give 4.
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(hardware > 1 ? hardware - 1 : 1u, 1u, MAX_DEFAULT_WORKERS);
}

WorkQueue::Sequence WorkQueue::NewSequence()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _nextSequence++;
}

WorkQueue::JobId WorkQueue::Submit(Job job, Job then, Sequence sequence)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const JobId id = _nextId++;
    _queued.push_back(Entry{id, std::move(job), std::move(then), sequence});
    StartWorkerIfNeeded();
    // Waking a single waiter might reach a caller blocked in Wait or WaitIdle instead of a worker,
    // and the job would sit in the queue.
    _changed.notify_all();
    return id;
}

// Called with the lock held, after Submit has queued its entry. With 1 idle worker and 1 queued
// job no thread is added; with 1 idle and 2 queued one is, below the cap. A woken worker counts as
// idle until the locked step in which it takes its entry, so the two numbers stay comparable.
void WorkQueue::StartWorkerIfNeeded()
{
    if (_mode != Mode::WorkerThread || _stopping) return;
    // A thread is added only when every one there is has a job, up to the cap.
    if (_idleWorkers >= _queued.size() || _workers.size() >= _maxWorkers) return;
    _workers.emplace_back(&WorkQueue::WorkerLoop, this);
}

std::size_t WorkQueue::Pending() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _queued.size() + _running.size();
}

bool WorkQueue::IsPending(JobId id) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return IsRunning(id) || IsQueued(id);
}

bool WorkQueue::IsRunning(JobId id) const
{
    return std::any_of(_running.begin(), _running.end(), [id](const Running& r) { return r.Id == id; });
}

// Collects the sequences now running, then scans from the oldest entry. With sequence 1 running
// and entries of sequences 1, 1 and 2 queued, it returns the third. Passing over an entry keeps
// its sequence in order, because later entries of that sequence are blocked as well.
std::deque<WorkQueue::Entry>::iterator WorkQueue::NextStartable()
{
    std::vector<Sequence> blocked;
    for (const Running& r : _running) {
        if (r.InSequence != 0) blocked.push_back(r.InSequence);
    }
    for (auto it = _queued.begin(); it != _queued.end(); ++it) {
        if (it->InSequence == 0) return it;
        if (std::find(blocked.begin(), blocked.end(), it->InSequence) != blocked.end()) continue;
        return it;
    }
    return _queued.end();
}

bool WorkQueue::TakeStartable(JobId id, Entry& out)
{
    const auto found = std::find_if(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
    if (found == _queued.end()) return false;
    const Sequence sequence = found->InSequence;
    if (sequence != 0) {
        if (std::any_of(_running.begin(), _running.end(), [sequence](const Running& r) { return r.InSequence == sequence; }))
            return false;
        if (std::any_of(_queued.begin(), found, [sequence](const Entry& e) { return e.InSequence == sequence; }))
            return false;
    }
    out = std::move(*found);
    _queued.erase(found);
    return true;
}

bool WorkQueue::IsQueued(JobId id) const
{
    return std::any_of(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
}

bool WorkQueue::TakeQueued(JobId id, Entry& out)
{
    const auto found = std::find_if(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
    if (found == _queued.end()) return false;
    out = std::move(*found);
    _queued.erase(found);
    return true;
}

// A job of another queue does not count, so it may wait on this one like any other caller.
bool WorkQueue::InJob() const { return t_queue == this && t_job != 0; }

void WorkQueue::Cancel(JobId id)
{
    std::unique_lock<std::mutex> lock(_mutex);
    // Locals are destroyed in reverse order, so without the explicit unlocks below this entry's
    // captures would go while the lock was still held.
    Entry dropped;
    if (TakeQueued(id, dropped)) {
        // A dropped job never reaches the notification in RunEntry, so those waiting for it or for
        // an empty queue are woken here.
        _changed.notify_all();
        lock.unlock();
        // The job's captures go outside the lock: they may hold requests that use the queue.
        return;
    }
    // RunEntry takes a job out of `_running` only after it returns, so a job waiting here for its
    // own end would block for ever.
    if (InJob() && t_job == id) return;
    _changed.wait(lock, [&] { return !IsRunning(id); });
    const auto ended = std::find_if(_ended.begin(), _ended.end(), [id](const Entry& e) { return e.Id == id; });
    if (ended == _ended.end()) return;
    dropped = std::move(*ended);
    _ended.erase(ended);
    lock.unlock();
}

void WorkQueue::Wait(JobId id)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (InJob() && t_job == id) return;
    // A job still queued runs at once on the caller rather than behind the others, unless a
    // job of its sequence must run first. The main-thread queue runs those first, in order.
    Entry entry;
    // RunEntry releases the lock, so the queue is searched afresh on each pass. On a main-thread
    // queue holding ids 5, 6 and 7 of one sequence, Wait(7) runs 5, then 6, then 7.
    while (IsQueued(id)) {
        if (TakeStartable(id, entry)) {
            RunEntry(std::move(entry), lock);
            break;
        }
        // With workers, the earlier jobs of the sequence are left to the pool and the caller
        // sleeps below.
        if (_mode != Mode::MainThread) break;
        const auto waited = std::find_if(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
        const Sequence sequence = waited->InSequence;
        const auto ahead = std::find_if(_queued.begin(), waited, [sequence](const Entry& e) { return e.InSequence == sequence; });
        Entry earlier = std::move(*ahead);
        _queued.erase(ahead);
        RunEntry(std::move(earlier), lock);
    }
    // Passes at once when the job was run just above or had ended before the call.
    _changed.wait(lock, [&] { return !IsRunning(id) && !IsQueued(id); });
    if (!InJob()) RunContinuation(id, lock);
}

void WorkQueue::RunContinuation(JobId id, std::unique_lock<std::mutex>& lock)
{
    const auto ended = std::find_if(_ended.begin(), _ended.end(), [id](const Entry& e) { return e.Id == id; });
    if (ended == _ended.end()) return;
    // Moved out and erased before the lock is released, so no other caller can find the same
    // continuation and run it again.
    Job then = std::move(ended->Then);
    _ended.erase(ended);
    lock.unlock();
    if (then) then();
    // Destroys the captures before relocking: their destructors may use the queue, and its mutex
    // is not recursive.
    then = nullptr;
    lock.lock();
}

void WorkQueue::WaitIdle()
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (InJob()) return;
    if (_mode == Mode::MainThread) {
        while (!_queued.empty()) {
            Entry entry = std::move(_queued.front());
            _queued.pop_front();
            RunEntry(std::move(entry), lock);
        }
        return;
    }
    _changed.wait(lock, [&] { return _queued.empty() && _running.empty(); });
}

void WorkQueue::RunQueued(std::chrono::nanoseconds budget)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (InJob()) return;
    if (_mode == Mode::MainThread) {
        const auto start = std::chrono::steady_clock::now();
        // The count is fixed up front, so jobs submitted meanwhile wait for a later call. The
        // emptiness test is needed too, as a job may itself remove entries through Cancel or Wait.
        for (std::size_t count = _queued.size(); count > 0 && !_queued.empty(); --count) {
            Entry entry = std::move(_queued.front());
            _queued.pop_front();
            RunEntry(std::move(entry), lock);
            if (std::chrono::steady_clock::now() - start >= budget) break;
        }
    }
    // Only those ended so far: a continuation that submits and waits for a job handles that
    // job's continuation itself.
    for (std::size_t count = _ended.size(); count > 0 && !_ended.empty(); --count) {
        Job then = std::move(_ended.front().Then);
        _ended.pop_front();
        lock.unlock();
        if (then) then();
        then = nullptr;
        lock.lock();
    }
}

void WorkQueue::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        ++_idleWorkers;
        // Asks for a startable entry, not merely a queued one: when all that is queued is held
        // back by its sequence, the worker sleeps until RunEntry signals that a job has ended.
        _changed.wait(lock, [&] { return _stopping || NextStartable() != _queued.end(); });
        --_idleWorkers;
        if (_stopping) return;
        // The lock has been held since the predicate passed, so this search finds an entry and
        // cannot give end().
        const auto next = NextStartable();
        Entry entry = std::move(*next);
        _queued.erase(next);
        RunEntry(std::move(entry), lock);
    }
}

void WorkQueue::RunEntry(Entry entry, std::unique_lock<std::mutex>& lock)
{
    _running.push_back(Running{entry.Id, entry.InSequence});
    // Saved and restored because jobs nest: a job that waits for a queued one runs it on this same
    // thread, and InJob must recognise the outer job again afterwards.
    const WorkQueue* outerQueue = t_queue;
    const JobId outerJob = t_job;
    t_queue = this;
    t_job = entry.Id;
    lock.unlock();
    if (entry.Work) entry.Work();
    // The job's captures go before anyone hears it has ended.
    entry.Work = nullptr;
    t_queue = outerQueue;
    t_job = outerJob;
    Job then = std::move(entry.Then);
    lock.lock();
    // Looked up by id, since other threads may have added or removed running entries while the
    // lock was free.
    _running.erase(std::find_if(_running.begin(), _running.end(), [&](const Running& r) { return r.Id == entry.Id; }));
    if (then && !_stopping) {
        _ended.push_back(Entry{entry.Id, nullptr, std::move(then)});
        then = nullptr;
    }
    _changed.notify_all();
    if (then) {
        // A queue being destroyed drops the continuation, outside the lock like every capture.
        lock.unlock();
        then = nullptr;
        lock.lock();
    }
}

} // namespace engine
