#include "engine/sequence/RoutineRunner.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace engine {

int RoutineRunner::Start(Component& owner, Routine routine)
{
    if (!routine.Valid() || routine.Done()) return 0;
    const int id = _nextId++;
    _entries.push_back(Entry{id, Ref<Component>(&owner), std::move(routine), false, false});
    Resume(_entries.size() - 1);
    // Entries only move in CompactWhenIdle, which waits until no routine is on the call stack,
    // so the new entry is still the one at its index here even if the routine started others.
    const bool over = _entries[IndexOf(id)].finished;
    CompactWhenIdle();
    return over ? 0 : id;
}

std::size_t RoutineRunner::IndexOf(int id) const
{
    // Ids count up in the order of the list, so a binary search finds the entry.
    const auto it = std::lower_bound(
        _entries.begin(), _entries.end(), id, [](const Entry& e, int wanted) { return e.id < wanted; });
    return static_cast<std::size_t>(it - _entries.begin());
}

void RoutineRunner::CompactWhenIdle()
{
    if (_ticking == 0 && _executing.empty()) Compact();
}

void RoutineRunner::Resume(std::size_t index)
{
    const int id = _entries[index].id;
    _executing.push_back(id);
    _entries[index].routine.StepOnce();
    _executing.pop_back();
    Entry& e = _entries[index];
    if (e.stopped || e.routine.Done()) Finish(e);
}

bool RoutineRunner::IsExecuting(int id) const
{
    return std::find(_executing.begin(), _executing.end(), id) != _executing.end();
}

void RoutineRunner::Stop(int routineId)
{
    for (Entry& e : _entries) {
        if (e.id != routineId || e.finished) continue;
        e.stopped = true;
        // A routine on the call stack is ended once it suspends.
        if (!IsExecuting(e.id)) Finish(e);
    }
}

void RoutineRunner::StopAll(const Component& owner)
{
    for (Entry& e : _entries) {
        if (e.finished || e.owner.Get() != &owner) continue;
        e.stopped = true;
        if (!IsExecuting(e.id)) Finish(e);
    }
}

void RoutineRunner::StopEverything()
{
    for (Entry& e : _entries) {
        if (e.finished) continue;
        e.stopped = true;
        if (!IsExecuting(e.id)) Finish(e);
    }
    CompactWhenIdle();
}

void RoutineRunner::Tick()
{
    ++_ticking;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (e.finished) continue;
        Component* owner = e.owner.Get();
        if (!owner || !owner->Owner().ActiveInHierarchy()) {
            e.stopped = true;
            Finish(e);
            continue;
        }
        Resume(i);
    }
    --_ticking;
    CompactWhenIdle();
}

std::size_t RoutineRunner::RunningCount() const
{
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.finished; }));
}

void RoutineRunner::Finish(Entry& entry)
{
    if (entry.finished) return;
    entry.finished = true;
    if (std::exception_ptr error = entry.routine.Error()) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Log::Error("RoutineRunner: a routine ended with an exception: " + what);
    }
    // Destroys the coroutine frame (and any child it was awaiting) without running the rest.
    Routine ended = std::move(entry.routine);
}

void RoutineRunner::Compact()
{
    while (!_entries.empty() && _entries.front().finished) _entries.pop_front();
    if (std::any_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.finished; })) {
        std::erase_if(_entries, [](const Entry& e) { return e.finished; });
    }
}

} // namespace engine
