#include "game/menus/ParentalGate.h"

#include "game/app/AudioManager.h"

#include "engine/time/Clock.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEvents.h"

ParentalGate::ParentalGate(engine::EventTrigger& eventTrigger) : _eventTrigger(eventTrigger) {}

void ParentalGate::SetEventTrigger(engine::EventTrigger* eventTrigger) { _eventTrigger = eventTrigger; }

void ParentalGate::Initialize()
{
    CreateEventTriggerEntry(engine::PointerEventType::PointerClick);
    CreateEventTriggerEntry(engine::PointerEventType::PointerDown);
    CreateEventTriggerEntry(engine::PointerEventType::PointerEnter);
    CreateEventTriggerEntry(engine::PointerEventType::PointerUp);
    CreateEventTriggerEntry(engine::PointerEventType::PointerExit);
    CreateEventTriggerEntry(engine::PointerEventType::Drag);
}

void ParentalGate::SetCallbacks(std::function<void()> open, std::function<void()> close)
{
    _callbackOpen = std::move(open);
    _callbackClose = std::move(close);
}

void ParentalGate::ResetTargetHoldTime() { _targetHoldTime.reset(); }

void ParentalGate::ResetTargetHoldTime(engine::Vector2 position)
{
    _targetHoldTime = Now() + HOLD_TIME;
    _eventDragPosition = position;
}

void ParentalGate::CreateEventTriggerEntry(engine::PointerEventType type)
{
    engine::EventTrigger* trigger = _eventTrigger.Get();
    if (!trigger) return;
    // The trigger lives on the gate's own area; a Ref keeps a callback from reaching a gate that
    // is gone while the trigger lives on.
    engine::Ref<ParentalGate> self(this);
    trigger->Add(type, [self, type](engine::BaseEventData& eventData) {
        if (ParentalGate* gate = self.Get()) gate->OnEvent(eventData, type);
    });
}

void ParentalGate::OnEvent(engine::BaseEventData& eventData, engine::PointerEventType type)
{
    auto* pointer = dynamic_cast<engine::PointerEventData*>(&eventData);
    switch (type) {
    case engine::PointerEventType::PointerDown:
        if (pointer) ResetTargetHoldTime(pointer->Position);
        break;
    case engine::PointerEventType::PointerEnter:
        if (pointer && pointer->EligibleForClick) ResetTargetHoldTime(pointer->Position);
        break;
    case engine::PointerEventType::Drag:
        // Drags keep coming after the finger has slid off the area; only a finger on the area
        // may begin a hold, or one that slid off and came to rest would open the gate.
        if (pointer && IsOverArea(*pointer) &&
            (pointer->Position - _eventDragPosition).SquaredLength() > MOVEMENT_TOLERANCE) {
            ResetTargetHoldTime(pointer->Position);
        }
        break;
    case engine::PointerEventType::PointerClick:
        ResetTargetHoldTime();
        AudioManager::PlayClick();
        ProcessTap();
        break;
    case engine::PointerEventType::PointerUp:
    case engine::PointerEventType::PointerExit:
        ResetTargetHoldTime();
        break;
    default:
        break;
    }
}

void ParentalGate::Update()
{
    if (!_targetHoldTime) return;
    if (Now() > *_targetHoldTime) {
        AudioManager::PlayClick();
        if (_callbackOpen) _callbackOpen();
        ResetTargetHoldTime();
    }
}

void ParentalGate::ProcessTap()
{
    const double now = Now();
    if (!_nextTapTime || now > *_nextTapTime) _tapCount = 1;
    else ++_tapCount;
    _nextTapTime = now + TAP_WINDOW;
    if (_tapCount >= TAP_COUNT) {
        _tapCount = 0;
        _nextTapTime.reset();
        if (_callbackClose) _callbackClose();
    }
}

bool ParentalGate::IsOverArea(const engine::PointerEventData& pointer) const
{
    const engine::EventTrigger* trigger = _eventTrigger.Get();
    if (!trigger) return false;
    for (const engine::SceneObject* o = pointer.PointerEnter.Get(); o; o = o->Parent()) {
        if (o == &trigger->Owner()) return true;
    }
    return false;
}

double ParentalGate::Now() const { return Time().GameTime(); }
