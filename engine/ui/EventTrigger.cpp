#include "engine/ui/EventTrigger.h"

namespace engine {

EventTrigger::Entry& EventTrigger::Add(PointerEventType type, std::function<void(BaseEventData&)> callback)
{
    Entry& entry = Triggers.emplace_back();
    entry.EventID = type;
    if (callback) entry.Callback.AddListener(std::move(callback));
    return entry;
}

bool EventTrigger::HandlesPointerEvent(PointerEventType type) const
{
    for (const Entry& e : Triggers) {
        if (e.EventID == type) return true;
    }
    return false;
}

void EventTrigger::OnPointerEvent(PointerEventType type, PointerEventData& data)
{
    // Entries added by a callback wait for the next event; a copy of each entry's listeners is
    // run, as a callback may add entries (moving the list).
    const std::size_t count = Triggers.size();
    for (std::size_t i = 0; i < count && i < Triggers.size(); ++i) {
        if (Triggers[i].EventID != type) continue;
        const UiEvent<BaseEventData&> callback = Triggers[i].Callback;
        callback.Invoke(data);
    }
}

} // namespace engine
