/*
 * Hands out slots for object pointers, reusing the most recently freed one before growing the
 * table. The registry does not own the objects; Release only forgets the pointer.
 */
#include "engine/core/Handle.h"

namespace engine {

Handle ObjectRegistry::Allocate(void* object)
{
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].object = object;
    ++_live;
    return {index, _slots[index].generation};
}

void ObjectRegistry::Release(Handle handle)
{
    // A null, stale or already released handle is ignored, so no slot enters the free list twice.
    if (!IsAlive(handle)) return;
    Slot& slot = _slots[handle.index];
    slot.object = nullptr;
    // Skip 0 on wrap-around so a released slot can never match a null handle.
    if (++slot.generation == 0) slot.generation = 1;
    _free.push_back(handle.index);
    --_live;
}

ObjectRegistry& ObjectRegistry::Global()
{
    static ObjectRegistry registry;
    return registry;
}

} // namespace engine
