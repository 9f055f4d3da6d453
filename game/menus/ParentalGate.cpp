/*
 * Turns pointer events on one area into two gestures: a nearly still hold that runs the open
 * action, and a quick series of taps that runs the close action. The event callbacks only start,
 * restart or end a hold by setting or clearing a deadline; Update compares that deadline with the
 * clock, opens the gate and moves the dots on. The trigger has to be set before Initialize, which
 * adds its entries to the trigger it finds then.
 */
#include "game/menus/ParentalGate.h"

#include "game/app/AudioManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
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

void ParentalGate::ResetTargetHoldTime()
{
    _targetHoldTime.reset();
    ShowProgress();
}

void ParentalGate::ResetTargetHoldTime(engine::Vector2 position)
{
    // A hand with more than one finger down is no grown-up's single finger.
    if (_severalFingers || FingersDown() > 1) return;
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
    // Without pointer data no hold can begin, but click, up and exit still do their work.
    auto* pointer = dynamic_cast<engine::PointerEventData*>(&eventData);
    switch (type) {
    case engine::PointerEventType::PointerDown:
        if (pointer) ResetTargetHoldTime(pointer->Position);
        break;
    case engine::PointerEventType::PointerEnter:
        if (pointer && pointer->EligibleForClick) ResetTargetHoldTime(pointer->Position);
        break;
    // Distances are compared squared: a shift of 12 by 16 pixels gives 400, which is not above the
    // tolerance, while 13 by 16 gives 425 and restarts the hold there. They are measured from
    // where the hold began, so slow creeping adds up.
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
    const int fingers = FingersDown();
    // With exactly one finger left neither branch runs, so the flag stays set until the last
    // finger is lifted.
    if (fingers > 1) _severalFingers = true;
    else if (fingers == 0) _severalFingers = false;
    if (_severalFingers) ResetTargetHoldTime();
    if (_targetHoldTime && Now() > *_targetHoldTime) {
        AudioManager::PlayClick();
        if (_callbackOpen) _callbackOpen();
        // Without this the deadline would stay passed and the gate would open again on the next
        // frame.
        ResetTargetHoldTime();
    }
    ShowProgress();
}

void ParentalGate::SetProgressDots(std::vector<engine::SceneObject*> dots)
{
    _progressDots.clear();
    for (engine::SceneObject* dot : dots) _progressDots.emplace_back(dot);
    ShowProgress();
}

int ParentalGate::LitDots() const
{
    if (!_targetHoldTime || _progressDots.empty()) return 0;
    // With 8 dots, a deadline of 14.0 s and a clock at 11.0 s, 1 s has been held and 2 dots are
    // lit. The cast rounds down, so a dot waits for its whole share; the clamp covers a clock
    // already past the deadline.
    const double held = HOLD_TIME - (*_targetHoldTime - Now());
    const int count = static_cast<int>(_progressDots.size());
    const int lit = static_cast<int>(held / HOLD_TIME * count);
    return std::clamp(lit, 0, count);
}

void ParentalGate::ShowProgress()
{
    const int lit = LitDots();
    for (std::size_t i = 0; i < _progressDots.size(); ++i) {
        if (engine::SceneObject* dot = _progressDots[i].Get()) {
            const bool shown = static_cast<int>(i) < lit;
            if (dot->ActiveSelf() != shown) dot->SetActive(shown);
        }
    }
}

int ParentalGate::FingersDown() const
{
    int count = 0;
    for (const engine::Touch& touch : GetInput().Touches()) {
        if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) ++count;
    }
    return count;
}

// Each tap moves the window on: taps at 1.0, 1.4 and 1.8 s form one series although it lasts
// longer than TAP_WINDOW, while a next tap at 2.4 s after one at 1.8 s counts as a first.
void ParentalGate::ProcessTap()
{
    const double now = Now();
    if (!_nextTapTime || now > *_nextTapTime) _tapCount = 1;
    else ++_tapCount;
    _nextTapTime = now + TAP_WINDOW;
    if (_tapCount >= TAP_COUNT) {
        // The series is cleared before the action runs, so whatever the action does starts from a
        // fresh count.
        _tapCount = 0;
        _nextTapTime.reset();
        if (_callbackClose) _callbackClose();
    }
}

bool ParentalGate::IsOverArea(const engine::PointerEventData& pointer) const
{
    const engine::EventTrigger* trigger = _eventTrigger.Get();
    if (!trigger) return false;
    // Climbs from the object under the pointer, so a child of the area counts as the area; with
    // nothing under the pointer the answer is false.
    for (const engine::SceneObject* o = pointer.PointerEnter.Get(); o; o = o->Parent()) {
        if (o == &trigger->Owner()) return true;
    }
    return false;
}

double ParentalGate::Now() const { return Time().GameTime(); }
