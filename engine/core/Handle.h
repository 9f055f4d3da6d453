#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A slot index plus the generation the slot had when the handle was made. A handle whose
// generation no longer matches its slot refers to something that has been destroyed.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live slot

    constexpr bool operator==(const Handle&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

// The slot table behind handles: a slot is taken when an object is made and given back when it
// is destroyed, and every give-back bumps the slot's generation so old handles read dead.
class ObjectRegistry {
public:
    Handle Allocate(void* object);
    void Release(Handle handle);
    bool IsAlive(Handle handle) const
    {
        return handle.generation != 0 && handle.index < _slots.size() &&
               _slots[handle.index].generation == handle.generation;
    }
    void* Get(Handle handle) const { return IsAlive(handle) ? _slots[handle.index].object : nullptr; }
    std::size_t LiveCount() const { return _live; }

    // The process-wide table that scene objects and components are registered in.
    static ObjectRegistry& Global();

private:
    struct Slot {
        std::uint32_t generation = 1;
        void* object = nullptr;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
};

} // namespace engine
