#pragma once

#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <deque>
#include <vector>

namespace engine {

class Component;

// The routines started by components, advanced once per frame in the order they were started.
// A routine ends when it returns, when its component is destroyed, or when its component's
// object is hidden; an ended routine never continues. A routine started during the pass waits
// for the next frame's pass. An exception escaping a routine ends it with an error in the log.
class RoutineRunner {
public:
    // Runs the routine at once up to its first wait. Gives an id (counting up from 1), or 0 when
    // the routine finished at once or was empty.
    int Start(Component& owner, Routine routine);
    void Stop(int routineId);
    void StopAll(const Component& owner);
    void StopEverything();

    // The per-frame pass.
    void Tick();

    std::size_t RunningCount() const;
    // True while some routine's code is on the call stack.
    bool IsExecutingAny() const { return !_executing.empty(); }

private:
    struct Entry {
        int id = 0;
        Ref<Component> owner;
        Routine routine;
        bool stopped = false;
        bool finished = false;
    };
    void Resume(std::size_t index);
    bool IsExecuting(int id) const;
    void Finish(Entry& entry);
    std::size_t IndexOf(int id) const;
    // Drops finished entries, but only when no pass and no routine is running: a Start, Stop or
    // Tick further up the call stack holds an index into the list.
    void CompactWhenIdle();
    void Compact();

    // A deque keeps entries in place while a running routine starts another.
    std::deque<Entry> _entries;
    std::vector<int> _executing; // ids on the call stack, innermost last
    int _nextId = 1;
    int _ticking = 0;
};

} // namespace engine
