#pragma once

#include "backends/sdl2/GlxSurface.h"
#include "engine/core/Math.h"
#include "engine/platform/IWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace sdl {

class BackBufferAge;
class PresentScaler;

struct WindowOptions {
    std::string Title = "Lurvanetto";
    // The screen the game sees, in pixels; 0 means the window's own drawable size, which then
    // follows every resize. When set, the window takes that size, or a smaller one of the same
    // shape where the monitor is too small, and the picture is scaled into it.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // The window's size in screen points when no screen is emulated.
    int WindowWidth = 1280;
    int WindowHeight = 800;
    bool Fullscreen = false;
    bool Resizable = true;
    bool Hidden = false;
    bool VSync = true;
    // Mouse drags become finger 0, and mouse events are not passed on (a phone on the desktop).
    bool MouseAsTouch = false;
};

// The game's window: an SDL window with a GL ES 3.0 context (desktop 3.3 core where ES is not
// offered) made current, HiDPI aware, landscape, F11 for fullscreen. PollInput turns SDL's
// events into the input snapshot: mouse buttons and motion, fingers with small stable ids
// (0, 1, ... reused once lifted), the back key (Escape, or the system back button), and
// cancelled fingers when the window loses focus or the app goes to the background. Mouse
// events that SDL made up from touches are dropped, so a touch never arrives twice.
class SdlWindow final : public engine::IWindow {
public:
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False (with Error()) when no window or GL context could be made.
    bool Ok() const { return _window != nullptr && _context != nullptr; }
    const std::string& Error() const { return _error; }
    bool IsEs() const { return _es; }
    SDL_Window* Handle() const { return _window; }

    void PollInput(engine::Input& input) override;
    // The screen the game sees: the emulated one, or the drawable size.
    int Width() const override;
    int Height() const override;
    bool CloseRequested() const override { return _closeRequested; }
    void RequestClose() { _closeRequested = true; }
    // Swaps (after scaling an emulated screen into the window) when the frame was drawn, or,
    // where frames are copied to the window, copies what the frame drew; a frame that was not
    // drawn leaves the last picture on screen.
    void Present() override;
    // Asked as a drawn frame is shown, where frames are copied to the window: fills in the
    // rectangles the frame drew (pixels of the game's screen, origin bottom-left) and returns
    // true, or returns false when it drew the whole screen. Unset: frames are copied whole.
    void SetDrawnArea(std::function<bool(std::vector<engine::Rect>&)> drawnArea) { _drawnArea = std::move(drawnArea); }
    // Whether GL draws in software (the renderer knows): where the swap does not wait for
    // the display and GLX can copy rectangles of the back buffer to the window (Mesa's
    // software GLX), a frame drawn in part is then shown by copying only what it drew, which
    // puts a few rectangles instead of the whole picture through to the X server.
    void UseSoftwareGl(bool software);
    // Whether frames drawn in part reach the window as copies of what they drew.
    bool CopiesFrames() const { return _copyRects; }
    // The system's hand or arrow; a mouse that acts as a finger (--touch) keeps the arrow, as
    // a touch screen shows none.
    void SetCursor(engine::CursorShape shape) override;
    engine::CursorShape Cursor() const { return _cursorShape; }

    // Whether the next Present shows a new picture; the redraw filter clears it for frames
    // that look like the last one.
    void SetFrameDrawn(bool drawn) { _frameDrawn = drawn; }
    // True after an event that needs the picture drawn again (expose, resize), until read.
    bool TakeRedrawRequest() { return std::exchange(_redrawRequested, false); }
    // Whether the last PollInput delivered any input event.
    bool HadInput() const { return _hadInput; }
    int PresentedFrames() const { return _presented; }
    // What the buffer the next frame is drawn into holds: the number of frames since it was
    // last drawn (1: the frame just shown), or 0 when unknown and the frame is drawn whole.
    int TargetAge() const;

    void ToggleFullscreen();
    bool IsFullscreen() const;
    // Resizes the window (points); false for an emulated screen, whose size is fixed.
    bool SetSize(int width, int height);
    // Drawable size in pixels and window size in points.
    std::pair<int, int> DrawableSize() const;
    std::pair<int, int> WindowSize() const;
    bool VSyncOn() const { return _vsync; }

    // Handles one event as PollInput does (also for events taken from the queue elsewhere).
    void HandleEvent(const SDL_Event& event, engine::Input& input);
    // A point in window coordinates (points from the top-left) on the game's screen (pixels
    // from the bottom-left).
    engine::Vector2 WindowToScreen(float x, float y) const;

private:
    bool CreateWindowAndContext(int width, int height, unsigned flags);
    void FitEmulatedScreen(int& width, int& height) const;
    int FingerSlot(std::int64_t touch, std::int64_t finger, bool create);
    void ReleaseFinger(std::int64_t touch, std::int64_t finger);
    void CancelAllFingers(engine::Input& input);
    // The rectangle of the drawable the game's screen is shown in (letterboxed when emulated).
    engine::Rect ScreenRectInDrawable() const;
    // Binds where the next frame is drawn: the scaler's buffer when the emulated screen differs
    // from the drawable in size, else the window itself (no copy before the swap).
    void ChooseDrawTarget();
    // After an event that may have taken what the buffers held.
    void BuffersLost();
    // Shows the frame by copying the rectangles it drew to the window, or by a swap when it
    // was drawn whole.
    void CopyToWindow();

    WindowOptions _options;
    SDL_Window* _window = nullptr;
    // Made on first use, freed with the window.
    SDL_Cursor* _handCursor = nullptr;
    engine::CursorShape _cursorShape = engine::CursorShape::Arrow;
    void* _context = nullptr;
    std::unique_ptr<PresentScaler> _scaler;
    std::unique_ptr<BackBufferAge> _backBuffer;
    std::unique_ptr<GlxSurface> _glx;
    std::function<bool(std::vector<engine::Rect>&)> _drawnArea;
    std::vector<engine::Rect> _drawnRects;
    std::vector<GlxSurface::Box> _copyBoxes;
    bool _copyRects = false;
    bool _lostAfterPresent = false;
    std::pair<int, int> _swappedSize{0, 0}; // the drawable's size at the last swap
    bool _egl = false;
    bool _drawingToScaler = false;
    bool _scalerHolds = false; // whether the scaler's buffer holds the last frame shown
    bool _videoStarted = false;
    bool _es = false;
    bool _vsync = false;
    bool _closeRequested = false;
    bool _frameDrawn = true;
    bool _redrawRequested = true;
    bool _hadInput = false;
    bool _mouseTouchDown = false;
    int _presented = 0;
    // Where the window was before full screen (points), to go back to.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } _windowedBounds;
    std::string _error;
    // Active fingers by (touch device, SDL finger) and the small id each was given.
    std::map<std::pair<std::int64_t, std::int64_t>, int> _fingers;
};

} // namespace sdl
