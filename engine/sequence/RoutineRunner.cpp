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
    const std::size_t index = _entries.size() - 1;
    Resume(index);
    const bool over = _entries[index].finished;
    if (_ticking == 0) Compact();
    return over ? 0 : id;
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
    if (_ticking == 0) Compact();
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
    if (_ticking == 0) Compact();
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
