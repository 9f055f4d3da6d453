/*
 * Turns pointer events on the selector into a choice of punch. Awake routes four event types to
 * OnEvent, which finds the item nearest the pointer and tells each item whether it is now
 * selected. _lastPunchItem remembers the choice, so a drag that stays nearest to the same item
 * neither clicks nor restarts the animation.
 */
#include "game/menus/SelectPunchView.h"

#include "game/app/AudioManager.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/SelectPunchItem.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventTrigger.h"

#include <limits>

void SelectPunchView::Awake()
{
    engine::EventTrigger* trigger = Owner().GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = &Owner().AddComponent<engine::EventTrigger>();
    const engine::Ref<SelectPunchView> self(this);
    for (engine::PointerEventType type : {engine::PointerEventType::PointerClick, engine::PointerEventType::BeginDrag,
             engine::PointerEventType::Drag, engine::PointerEventType::Drop}) {
        trigger->Add(type, [self, type](engine::BaseEventData& data) {
            if (SelectPunchView* view = self.Get()) view->OnEvent(type, data);
        });
    }
}

void SelectPunchView::OnEvent(engine::PointerEventType type, engine::BaseEventData& eventData)
{
    (void)type;
    const auto* pointer = dynamic_cast<const engine::PointerEventData*>(&eventData);
    if (!pointer) return;
    // Interface world positions are screen pixels, so the finger compares with them directly.
    const engine::Vector3 point{pointer->Position.x, pointer->Position.y, 0.0f};
    SelectPunchItem* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<SelectPunchItem>& ref : SelectPunchItems) {
        SelectPunchItem* item = ref.Get();
        if (!item) continue;
        const engine::Vector3 d = item->Owner().Transform().Position() - point;
        // Squared distances order the items just as real ones would, without a root. With the
        // finger at x 250 and items at 100 and 300 on the same height, 22500 loses to 2500. There
        // is no upper limit, so a finger far from the row still picks an item.
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        // Strictly nearer only: of two items equally near, the earlier one wins.
        if (distance < best) {
            best = distance;
            nearest = item;
        }
    }
    // The block is tested before _lastPunchItem is stored, so a change refused now can still be
    // made by a later event.
    if (!nearest || nearest == _lastPunchItem.Get() || InteractionSpacer::Blocked()) return;
    AudioManager::PlayClick();
    _lastPunchItem = nearest;
    for (const engine::Ref<SelectPunchItem>& ref : SelectPunchItems) {
        if (SelectPunchItem* item = ref.Get()) item->SetSelected(item == nearest, true);
    }
}
