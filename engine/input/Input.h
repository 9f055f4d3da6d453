#pragma once

#include "engine/core/Math.h"
#include "engine/platform/AppEvent.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are screen pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// The input snapshot of one frame. The platform feeds events between frames; BeginFrame rolls
// the previous frame's state forward (ended fingers leave, began/moved ones turn stationary,
// press and release flags clear). A finger that goes down and up within one frame is shown as
// Began in that frame and Ended in the next, so no tap is lost.
class Input {
public:
    // Frame driver.
    void BeginFrame();

    // Events from the platform, in screen pixels from the bottom-left corner.
    void PointerDown(int fingerId, Vector2 position);
    void PointerMove(int fingerId, Vector2 position);
    void PointerUp(int fingerId, Vector2 position);
    void PointerCancel(int fingerId);
    void MouseMove(Vector2 position);
    void MouseButtonEvent(MouseButton button, bool down);
    void BackKeyEvent(bool down);
    // A lifecycle event: handed to the handler at once (the platform may stop the app right
    // after this poll), and listed for the frame.
    void AppEventReceived(AppEvent event);
    void SetAppEventHandler(std::function<void(AppEvent)> handler) { _appEventHandler = std::move(handler); }

    // A file the user dropped on the window (a path on the desktop). Listed for the frame.
    void FileDropped(std::string path) { _droppedFiles.push_back(std::move(path)); }

    // The snapshot.
    const std::vector<Touch>& Touches() const { return _touches; }
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    Vector2 MousePosition() const { return _mousePosition; }
    bool MouseButtonHeld(MouseButton button) const { return _held[Index(button)]; }
    bool MouseButtonDown(MouseButton button) const { return _down[Index(button)]; }
    bool MouseButtonUp(MouseButton button) const { return _up[Index(button)]; }
    bool BackKeyPressed() const { return _backPressed; }
    bool BackKeyReleased() const { return _backReleased; }
    bool BackKeyHeld() const { return _backHeld; }
    // The lifecycle events of this frame, in order.
    const std::vector<AppEvent>& AppEvents() const { return _appEvents; }
    // The files dropped on the window this frame, in order.
    const std::vector<std::string>& DroppedFiles() const { return _droppedFiles; }

    // With multi-touch off only the first finger down is seen until it lifts. On by default.
    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    // Drops every finger and flag (for example when the app loses focus).
    void Clear();

private:
    static constexpr std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }
    Touch* FindTouch(int fingerId);

    std::vector<Touch> _touches;
    std::vector<int> _endPending; // fingers that went down and up in one frame
    Vector2 _mousePosition;
    std::array<bool, 3> _held{};
    std::array<bool, 3> _down{};
    std::array<bool, 3> _up{};
    bool _backPressed = false;
    bool _backReleased = false;
    bool _backHeld = false;
    bool _multiTouch = true;
    std::vector<AppEvent> _appEvents;
    std::vector<std::string> _droppedFiles;
    std::function<void(AppEvent)> _appEventHandler;
};

} // namespace engine
