#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

class SelectPunchItem;

// The punch selector of the detail view: four items, one per cut. A tap, or a finger sliding
// across the row, selects the item nearest the finger; each change clicks and pops the item to
// full size. The selector's object carries a pointer event trigger, to which it adds its entries
// when it is created.
class SelectPunchView : public engine::Component {
public:
    // Set when the selector is assembled; item k carries the k-th punch of 3x2, 4x3, 5x4, 7x5.
    std::vector<engine::Ref<SelectPunchItem>> SelectPunchItems;

    SelectPunchItem* LastPunchItem() const { return _lastPunchItem.Get(); }

protected:
    void Awake() override;

private:
    // The same for a click, the start of a drag, a drag and a drop.
    void OnEvent(engine::PointerEventType type, engine::BaseEventData& eventData);

    engine::Ref<SelectPunchItem> _lastPunchItem;
};
