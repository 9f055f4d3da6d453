#include "engine/core/WorkQueue.h"

#include <algorithm>
#include <utility>

namespace engine {

WorkQueue::WorkQueue(Mode mode) : _mode(mode) {}

WorkQueue::~WorkQueue()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _queued.clear();
    }
    _changed.notify_all();
    if (_worker.joinable()) _worker.join();
}

WorkQueue::JobId WorkQueue::Submit(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const JobId id = _nextId++;
    _queued.push_back(Entry{id, std::move(job)});
    // The thread starts with the first job, so an engine that never reads in the background
    // never has one.
    if (_mode == Mode::WorkerThread && !_worker.joinable()) _worker = std::thread(&WorkQueue::WorkerLoop, this);
    _changed.notify_all();
    return id;
}

std::size_t WorkQueue::Pending() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _queued.size() + (_running != 0 ? 1 : 0);
}

bool WorkQueue::IsPending(JobId id) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_running == id) return true;
    return std::any_of(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
}

void WorkQueue::Cancel(JobId id)
{
    std::unique_lock<std::mutex> lock(_mutex);
    const auto found = std::find_if(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
    if (found != _queued.end()) {
        _queued.erase(found);
        _changed.notify_all();
        return;
    }
    if (OnRunningThread()) return;
    _changed.wait(lock, [&] { return _running != id; });
}

void WorkQueue::Wait(JobId id)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_mode == Mode::MainThread) {
        const auto found = std::find_if(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
        if (found == _queued.end()) return;
        Entry entry = std::move(*found);
        _queued.erase(found);
        RunEntry(std::move(entry), lock);
        return;
    }
    if (OnRunningThread()) return;
    _changed.wait(lock, [&] {
        return _running != id && std::none_of(_queued.begin(), _queued.end(), [id](const Entry& e) { return e.Id == id; });
    });
}

void WorkQueue::WaitIdle()
{
    // The main-thread queue runs at the start of the next frame, which is where a worker's
    // results would be seen too.
    if (_mode == Mode::MainThread) return;
    std::unique_lock<std::mutex> lock(_mutex);
    if (OnRunningThread()) return;
    _changed.wait(lock, [&] { return _queued.empty() && _running == 0; });
}

void WorkQueue::RunQueued()
{
    if (_mode != Mode::MainThread) return;
    std::unique_lock<std::mutex> lock(_mutex);
    if (OnRunningThread()) return;
    for (std::size_t count = _queued.size(); count > 0 && !_queued.empty(); --count) {
        Entry entry = std::move(_queued.front());
        _queued.pop_front();
        RunEntry(std::move(entry), lock);
    }
}

void WorkQueue::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _changed.wait(lock, [&] { return _stopping || !_queued.empty(); });
        if (_stopping) return;
        Entry entry = std::move(_queued.front());
        _queued.pop_front();
        RunEntry(std::move(entry), lock);
    }
}

void WorkQueue::RunEntry(Entry entry, std::unique_lock<std::mutex>& lock)
{
    _running = entry.Id;
    _runningOn = std::this_thread::get_id();
    lock.unlock();
    entry.Job();
    // The job's captures go before anyone hears it has ended.
    entry.Job = nullptr;
    lock.lock();
    _running = 0;
    _runningOn = std::thread::id();
    _changed.notify_all();
}

bool WorkQueue::OnRunningThread() const { return _running != 0 && _runningOn == std::this_thread::get_id(); }

} // namespace engine
