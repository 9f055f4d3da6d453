#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {
class BaseEventData;
class SceneObject;
class EventTrigger;
class PointerEventData;
enum class PointerEventType;
} // namespace engine

// The grown-ups' gate in front of the privacy-policy web page: an area that opens when a finger
// is pressed and held on it, nearly still, for HOLD_TIME seconds, and that runs its close action
// after TAP_COUNT quick taps. A toddler's resting or wandering finger rarely passes a hold this
// long with so little movement, and tapping, what a child does most, only closes the panel.
// The gate knows nothing of the page or the panel: its owner gives it the two actions.
// Only one finger may hold it: a second finger anywhere on the screen (a palm is many touches)
// cancels the hold, and no hold begins again until every finger has left the screen. While a
// hold lasts, a ring of dots lights one by one, so a grown-up sees that holding on is the way.
// Time is the engine's game clock.
class ParentalGate : public engine::Component {
public:
    // Seconds a hold must last before the gate opens.
    static constexpr double HOLD_TIME = 4.0;
    // How far (squared screen pixels) a held finger may move from where its hold began before
    // the hold begins anew: 20 pixels. Drags reach the gate only past the interface's drag
    // threshold, so a first slide beyond that threshold always restarts the hold.
    static constexpr float MOVEMENT_TOLERANCE = 20.0f * 20.0f;
    // The longest pause after a tap for the next tap to continue the series.
    static constexpr double TAP_WINDOW = 0.5;
    // Taps in one series that run the close action.
    static constexpr int TAP_COUNT = 3;

    ParentalGate() = default;
    // The area that receives the gestures (set before Initialize).
    explicit ParentalGate(engine::EventTrigger& eventTrigger);

    void SetEventTrigger(engine::EventTrigger* eventTrigger);
    engine::EventTrigger* EventTrigger() const { return _eventTrigger.Get(); }

    // Adds the gate's six entries to the event trigger: click, down, enter, up, exit, drag.
    void Initialize();
    void SetCallbacks(std::function<void()> open, std::function<void()> close);
    // Ends a hold in progress.
    void ResetTargetHoldTime();
    // The ring of dots that shows a hold's progress, in lighting order: after k shares of
    // HOLD_TIME (one share per dot) the first k are shown; all are hidden while no hold lasts.
    void SetProgressDots(std::vector<engine::SceneObject*> dots);
    // How many dots are lit now.
    int LitDots() const;

    // For the owner's checks and tests.
    bool IsHolding() const { return _targetHoldTime.has_value(); }
    const std::optional<double>& TargetHoldTime() const { return _targetHoldTime; }
    int TapCount() const { return _tapCount; }

protected:
    void Update() override;

private:
    void ResetTargetHoldTime(engine::Vector2 position);
    void OnEvent(engine::BaseEventData& eventData, engine::PointerEventType type);
    void ProcessTap();
    void CreateEventTriggerEntry(engine::PointerEventType type);
    // Whether the pointer is over the gate's area (or something on it).
    bool IsOverArea(const engine::PointerEventData& pointer) const;
    double Now() const;
    // Fingers on the screen now (a lifted or cancelled one no longer counts).
    int FingersDown() const;
    void ShowProgress();

    engine::Ref<engine::EventTrigger> _eventTrigger;
    std::function<void()> _callbackOpen;
    std::function<void()> _callbackClose;
    std::optional<double> _nextTapTime;
    int _tapCount = 0;
    engine::Vector2 _eventDragPosition{};
    std::optional<double> _targetHoldTime;
    // Set by a second finger; cleared once no finger is down.
    bool _severalFingers = false;
    std::vector<engine::Ref<engine::SceneObject>> _progressDots;
};
