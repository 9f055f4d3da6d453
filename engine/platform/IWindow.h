#pragma once

namespace engine {

class Input;

// The mouse pointer's look: the arrow, or the hand over something that can be clicked.
enum class CursorShape { Arrow, Hand };

// The window or surface the game draws into, and the source of its input events.
class IWindow {
public:
    virtual ~IWindow() = default;

    // Feeds every pending platform event into the input snapshot (after Input::BeginFrame).
    virtual void PollInput(Input& input) = 0;
    // Drawable size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True once the user closed the window.
    virtual bool CloseRequested() const = 0;
    // Shows the frame the renderer just finished.
    virtual void Present() = 0;
    // The mouse pointer's look from now on; a window without a mouse pointer ignores it.
    virtual void SetCursor(CursorShape) {}
};

} // namespace engine
