#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <vector>

namespace engine {

// Runs callbacks for chosen pointer events on its object: each entry names one event type and
// holds listeners taking the event data (pointer events pass PointerEventData). Entries run in
// the order they were added; several entries of one type all run. The trigger takes part in
// routing only for the types it has entries for, so an object with a click trigger inside a
// scroll view still lets drags through to the scroll view.
class EventTrigger : public Component, public IPointerHandler {
public:
    struct Entry {
        PointerEventType EventID = PointerEventType::PointerClick;
        UiEvent<BaseEventData&> Callback;
    };

    std::vector<Entry> Triggers;

    // Appends an entry with one listener and gives it.
    Entry& Add(PointerEventType type, std::function<void(BaseEventData&)> callback);

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
};

} // namespace engine
