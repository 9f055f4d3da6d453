#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;

// The pointer events the interface delivers.
enum class PointerEventType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    // Sent to the drag handler at the press, before any drag (a scroll view stops gliding).
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
};

// The data every interface event carries; pointer events carry PointerEventData.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // A handler may mark the event used; nothing in the routing depends on it.
    bool Used = false;
};

// One pointer (a finger, or the mouse with id MOUSE_POINTER_ID) as the interface sees it.
// Positions are screen pixels from the bottom-left corner.
class PointerEventData : public BaseEventData {
public:
    static constexpr int MOUSE_POINTER_ID = -1;

    int PointerId = 0;
    Vector2 Position;
    Vector2 PressPosition;
    // Movement since the previous event of this pointer.
    Vector2 Delta;
    // True between BeginDrag and EndDrag.
    bool Dragging = false;
    // True from the press until the press turns into a drag of something else or is released.
    bool EligibleForClick = false;
    // Whether the pointer is held down.
    bool Pressed = false;
    // What the pointer is over (topmost raycast target), what received the press, and what
    // receives the drag; null when none.
    Ref<SceneObject> PointerEnter;
    Ref<SceneObject> PointerPress;
    Ref<SceneObject> PointerDrag;
    Ref<SceneObject> PointerCurrentRaycast;
    // Game time of the press.
    double PressTime = 0.0;
};

// A component that reacts to pointer events. Events go to the first object, from the one hit
// upwards, with an enabled handler that handles that event type.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual bool HandlesPointerEvent(PointerEventType type) const = 0;
    virtual void OnPointerEvent(PointerEventType type, PointerEventData& data) = 0;
};

} // namespace engine
