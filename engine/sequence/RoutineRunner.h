#pragma once

#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <vector>

namespace engine {

class Component;

// The routines started by components, advanced once per frame in the order they were started.
// A routine ends when it returns, when its component is destroyed, or when its component's
// object is hidden; an ended routine never continues. A routine started during the pass waits
// for the next frame's pass.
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

private:
    struct Entry {
        int id = 0;
        Ref<Component> owner;
        Routine routine;
        bool stopped = false;
    };
    void Finish(Entry& entry);
    void Compact();

    std::vector<Entry> _entries;
    int _nextId = 1;
    int _running = 0; // id of the routine being resumed, 0 when none
};

} // namespace engine
