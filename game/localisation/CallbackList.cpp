/*
 * Keeps callbacks under rising ids and raises them from a snapshot of those ids, so the list may
 * change during a raise.
 */
#include "game/localisation/CallbackList.h"

#include <algorithm>

namespace Kestrune::Internationalization {

CallbackList::Id CallbackList::Add(std::function<void()> callback)
{
    if (!callback) return -1;
    const Id id = _nextID++;
    _entries.push_back({id, std::move(callback)});
    return id;
}

void CallbackList::Remove(Id id)
{
    std::erase_if(_entries, [id](const Entry& entry) { return entry.ID == id; });
}

void CallbackList::Clear() { _entries.clear(); }

void CallbackList::Raise()
{
    std::vector<Id> ids;
    ids.reserve(_entries.size());
    for (const Entry& entry : _entries) ids.push_back(entry.ID);
    for (Id id : ids) {
        // Looked up afresh, as an earlier callback may have removed or moved entries: with ids 0,
        // 1 and 2, if 0 removes 1, only 2 still runs.
        const auto found = std::find_if(_entries.begin(), _entries.end(),
            [id](const Entry& entry) { return entry.ID == id; });
        if (found == _entries.end()) continue;
        // A copy, so the callback may remove itself (and reshuffle the list) while it runs.
        const std::function<void()> callback = found->Callback;
        callback();
    }
}

} // namespace Kestrune::Internationalization
