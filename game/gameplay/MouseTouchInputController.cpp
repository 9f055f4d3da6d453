/*
 * Gives the game one list of pointers whether they come from a mouse or a touch screen. Each query
 * picks the source, empties its shared static list and fills it again from the engine's input: one
 * list for pointers that are down, another for those lifted in this frame. The lookup by finger
 * reads the first list as last filled, so GetInputs has to run before it.
 */
#include "game/gameplay/MouseTouchInputController.h"

#include "game/core/HardwareUtils.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

MouseTouchInputs MouseTouchInputController::_inputs;
MouseTouchInputs MouseTouchInputController::_lifted;
std::optional<bool> MouseTouchInputController::_useTouchesOverride;

MouseTouchInputs& MouseTouchInputController::GetInputs() { return GetInputs(engine::Engine::Current().GetInput()); }

MouseTouchInputs& MouseTouchInputController::GetInputs(const engine::Input& input)
{
    // Callers get a reference to this one list, so the next call overwrites what they hold; copy
    // it to compare two frames.
    _inputs.clear();
    if (!UsesTouches()) {
        // The mouse stands in for fingers: the primary button is finger 0, the secondary 1.
        const engine::Vector2 mouse = input.MousePosition();
        if (input.MouseButtonHeld(engine::MouseButton::Left)) _inputs.push_back({{mouse.x, mouse.y, 0.0f}, 0});
        if (input.MouseButtonHeld(engine::MouseButton::Right)) _inputs.push_back({{mouse.x, mouse.y, 0.0f}, 1});
        return _inputs;
    }
    // A finger lifted in this frame is already gone; one the system cancelled still counts, so
    // its piece is dropped only in the next frame like any other lost finger.
    for (const engine::Touch& touch : input.Touches()) {
        if (touch.phase == engine::TouchPhase::Ended) continue;
        _inputs.push_back({{touch.position.x, touch.position.y, 0.0f}, touch.fingerId});
    }
    return _inputs;
}

MouseTouchInputs& MouseTouchInputController::GetLiftedInputs(const engine::Input& input)
{
    _lifted.clear();
    if (!UsesTouches()) {
        const engine::Vector2 mouse = input.MousePosition();
        if (input.MouseButtonUp(engine::MouseButton::Left)) _lifted.push_back({{mouse.x, mouse.y, 0.0f}, 0});
        if (input.MouseButtonUp(engine::MouseButton::Right)) _lifted.push_back({{mouse.x, mouse.y, 0.0f}, 1});
        return _lifted;
    }
    for (const engine::Touch& touch : input.Touches()) {
        // The mirror of the test in GetInputs: for the same input, a touch stands in one of the
        // two lists and never in both.
        if (touch.phase != engine::TouchPhase::Ended) continue;
        _lifted.push_back({{touch.position.x, touch.position.y, 0.0f}, touch.fingerId});
    }
    return _lifted;
}

std::optional<MouseTouchInput> MouseTouchInputController::GetInputWithFingerID(int fingerID)
{
    for (const MouseTouchInput& input : _inputs) {
        if (input.FingerID == fingerID) return input;
    }
    return std::nullopt;
}

void MouseTouchInputController::SetUseTouchesOverride(std::optional<bool> useTouches)
{
    // The static initialiser runs once, on the first call, so repeated overrides do not pile up
    // reset handlers.
    static const bool registered = [] {
        engine::Engine::RegisterStaticReset([] {
            _useTouchesOverride.reset();
            _inputs.clear();
            _lifted.clear();
        });
        return true;
    }();
    (void)registered;
    _useTouchesOverride = useTouches;
}

bool MouseTouchInputController::UsesTouches()
{
    // An override of false counts too: it forces the mouse even where touches would be used.
    if (_useTouchesOverride) return *_useTouchesOverride;
    return !Kestrune::HardwareUtils::IsDesktop();
}
