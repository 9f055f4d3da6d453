/*
 * Gathers platform events into the input state that a frame reads. The event methods change that
 * state as they are called, and BeginFrame clears what lasts one frame while keeping what is still
 * held. Touches live in one vector, where a lifted or cancelled finger stays readable until the
 * next BeginFrame removes it.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

// Skips lifted fingers, so an id reused within a frame gets a new entry beside the old one. The
// pointer is good only until `_touches` is next added to or erased from.
Touch* Input::FindTouch(int fingerId)
{
    for (Touch& t : _touches) {
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    }
    return nullptr;
}

void Input::BeginFrame()
{
    _appEvents.clear();
    _droppedFiles.clear();
    std::erase_if(_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Must follow the loop above, which would overwrite Ended with Stationary. The touch then
    // leaves at the next BeginFrame.
    for (int finger : _endPending) {
        if (Touch* t = FindTouch(finger)) t->phase = TouchPhase::Ended;
    }
    _endPending.clear();
    _down = {};
    _up = {};
    _backPressed = false;
    _backReleased = false;
}

void Input::PointerDown(int fingerId, Vector2 position)
{
    if (FindTouch(fingerId)) return; // a repeated down for a finger already down
    if (!_multiTouch && !_touches.empty()) {
        const bool othersDown = std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
        if (othersDown) return;
    }
    _touches.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
}

void Input::PointerMove(int fingerId, Vector2 position)
{
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Summed, as several moves may arrive in one frame: x going from 10 to 13 to 18 gives 3 + 5 =
    // 8.
    t->deltaPosition += position - t->position;
    t->position = position;
    // Began is kept, so a finger that moves in its first frame still shows as new.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::PointerUp(int fingerId, Vector2 position)
{
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase == TouchPhase::Began) {
        // Show the press this frame and the release next frame.
        _endPending.push_back(fingerId);
    } else {
        t->phase = TouchPhase::Ended;
    }
}

void Input::PointerCancel(int fingerId)
{
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Canceled;
    // A leftover id would end a new finger that reuses it before the next BeginFrame.
    std::erase(_endPending, fingerId);
}

void Input::MouseMove(Vector2 position) { _mousePosition = position; }

void Input::MouseButtonEvent(MouseButton button, bool down)
{
    const std::size_t i = Index(button);
    if (i >= _held.size()) return;
    // Flags are set only on a change, so a repeated down is ignored. A press and release within
    // one frame leave both flags set and the button not held.
    if (down && !_held[i]) _down[i] = true;
    if (!down && _held[i]) _up[i] = true;
    _held[i] = down;
}

void Input::BackKeyEvent(bool down)
{
    if (down && !_backHeld) _backPressed = true;
    if (!down && _backHeld) _backReleased = true;
    _backHeld = down;
}

void Input::AppEventReceived(AppEvent event)
{
    _appEvents.push_back(event);
    // Copied: the handler may replace itself.
    if (std::function<void(AppEvent)> handler = _appEventHandler) handler(event);
}

// Held buttons are dropped without an up flag, so readers see no release. The mouse position,
// lifecycle events and dropped files stay.
void Input::Clear()
{
    _touches.clear();
    _endPending.clear();
    _held = {};
    _down = {};
    _up = {};
    _backPressed = _backReleased = _backHeld = false;
}

} // namespace engine
