#include "backends/sdl2/SdlWindow.h"

#include "backends/sdl2/BackBufferAge.h"
#include "backends/sdl2/GlxSurface.h"
#include "backends/sdl2/PresentScaler.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {

namespace {

// The key under which a mouse turned into a touch keeps its finger.
constexpr std::int64_t MOUSE_AS_TOUCH_DEVICE = -1000;

// Room left for the desktop's panels and the window's frame when an emulated screen is fitted.
constexpr float MONITOR_FILL = 0.9f;

} // namespace

SdlWindow::SdlWindow(const WindowOptions& options) : _options(options)
{
    // Our own touch translation for the mouse; SDL's synthetic mouse events from touches are
    // dropped in HandleEvent, so neither direction of SDL's emulation is wanted here.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    _videoStarted = true;
    // On X11 the context is made through GLX first (unless the environment says otherwise),
    // EGL where GLX cannot make one: a GPU's GLX reports the back buffer's age as its EGL does,
    // and software GLX copies a frame's changed rectangles to the window through shared
    // memory, where software EGL sends the whole picture down the X connection every frame.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    const bool glxChosen = x11 && !SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    if (glxChosen) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");

    int width = options.WindowWidth > 0 ? options.WindowWidth : 1280;
    int height = options.WindowHeight > 0 ? options.WindowHeight : 800;
    const bool emulated = options.ScreenWidth > 0 && options.ScreenHeight > 0;
    if (emulated) {
        width = options.ScreenWidth;
        height = options.ScreenHeight;
        FitEmulatedScreen(width, height);
    }
    unsigned flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.Hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool made = CreateWindowAndContext(width, height, flags);
    if (!made && glxChosen) {
        // SDL keeps the GL loader it chose until video starts again: on to EGL.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        made = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && CreateWindowAndContext(width, height, flags);
    }
    if (!made) return;
    // Adaptive where the driver offers it: a frame that misses the display's refresh is shown
    // at once instead of waiting a whole refresh more.
    _vsync = options.VSync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options.VSync) SDL_GL_SetSwapInterval(0);
    driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const bool egl = name == "wayland" || name == "kmsdrm" || name == "android"
                     || (name == "x11" && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE));
    if (name == "x11" && !egl) {
        _glx = std::make_unique<GlxSurface>();
        if (!_glx->Ok()) _glx.reset();
    }
    _egl = egl;
    _backBuffer = std::make_unique<BackBufferAge>(egl, _glx.get(), false);
    engine::Log::Info(std::string("SdlWindow: ") + (egl ? "EGL" : _glx ? "GLX" : "GL") + " on " + name
                      + ", back buffer after a swap " + _backBuffer->How());

    if (emulated && !options.Fullscreen) {
        // On a HiDPI monitor a point is several pixels: size the window so that an emulated
        // screen that fits is shown pixel for pixel.
        const int dw = DrawableSize().first;
        const int ww = WindowSize().first;
        if (dw > ww && ww > 0) {
            const float ratio = float(dw) / float(ww);
            SDL_SetWindowSize(_window, std::max(1, int(std::lround(width / ratio))),
                std::max(1, int(std::lround(height / ratio))));
        }
    }
    if (emulated) {
        // Drawn at the emulated size and scaled into whatever size the window has or gets.
        _scaler = std::make_unique<PresentScaler>(options.ScreenWidth, options.ScreenHeight);
        if (_scaler->Ok()) {
            _scaler->Bind();
            _drawingToScaler = true;
            ChooseDrawTarget();
        } else {
            _scaler.reset();
        }
    }
    if (!options.Hidden) SDL_RaiseWindow(_window);
}

SdlWindow::~SdlWindow()
{
    if (_handCursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(_handCursor);
    }
    _scaler.reset();
    _backBuffer.reset();
    _glx.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::SetCursor(engine::CursorShape shape)
{
    if (_options.MouseAsTouch) shape = engine::CursorShape::Arrow;
    if (shape == _cursorShape) return;
    _cursorShape = shape;
    if (shape == engine::CursorShape::Hand && !_handCursor) _handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Without a hand (a driver that has no system cursors) the arrow stays.
    SDL_Cursor* cursor = shape == engine::CursorShape::Hand && _handCursor ? _handCursor : SDL_GetDefaultCursor();
    if (cursor) SDL_SetCursor(cursor);
}

bool SdlWindow::CreateWindowAndContext(int width, int height, unsigned flags)
{
    struct Attempt {
        int profile, major, minor;
    };
    // GL ES 3.0 first (the phones' API); desktop 3.3 core where a driver offers no ES.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        // Nothing is depth-tested; a depth buffer on the window (SDL asks for one by default)
        // would keep the software rasteriser off its fast path for every quad.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow(_options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
            flags);
        if (!_window) {
            _error = std::string("window: ") + SDL_GetError();
            continue;
        }
        _context = SDL_GL_CreateContext(_window);
        if (_context && SDL_GL_MakeCurrent(_window, _context) == 0) {
            _es = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            _error.clear();
            return true;
        }
        _error = std::string("GL context: ") + SDL_GetError();
        if (_context) SDL_GL_DeleteContext(_context);
        _context = nullptr;
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    return false;
}

void SdlWindow::FitEmulatedScreen(int& width, int& height) const
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float fit = std::min({1.0f, MONITOR_FILL * float(usable.w) / float(width),
        MONITOR_FILL * float(usable.h) / float(height)});
    if (fit >= 1.0f) return;
    width = std::max(1, int(std::floor(float(width) * fit)));
    height = std::max(1, int(std::floor(float(height) * fit)));
}

int SdlWindow::Width() const
{
    if (_options.ScreenWidth > 0 && _options.ScreenHeight > 0) return _options.ScreenWidth;
    return DrawableSize().first;
}

int SdlWindow::Height() const
{
    if (_options.ScreenWidth > 0 && _options.ScreenHeight > 0) return _options.ScreenHeight;
    return DrawableSize().second;
}

std::pair<int, int> SdlWindow::DrawableSize() const
{
    int w = 0;
    int h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

std::pair<int, int> SdlWindow::WindowSize() const
{
    int w = 0;
    int h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

engine::Rect SdlWindow::ScreenRectInDrawable() const
{
    auto [dw, dh] = DrawableSize();
    const int sw = Width();
    const int sh = Height();
    if (!_scaler || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return {0.0f, 0.0f, float(dw), float(dh)};
    const float scale = std::min(float(dw) / float(sw), float(dh) / float(sh));
    const float w = float(sw) * scale;
    const float h = float(sh) * scale;
    return {(float(dw) - w) * 0.5f, (float(dh) - h) * 0.5f, w, h};
}

engine::Vector2 SdlWindow::WindowToScreen(float x, float y) const
{
    auto [dw, dh] = DrawableSize();
    auto [ww, wh] = WindowSize();
    // Points to drawable pixels, y turned upwards.
    const float px = ww > 0 ? x * float(dw) / float(ww) : x;
    const float py = float(dh) - (wh > 0 ? y * float(dh) / float(wh) : y);
    const engine::Rect r = ScreenRectInDrawable();
    if (r.width <= 0.0f || r.height <= 0.0f) return {px, py};
    return {(px - r.x) * float(Width()) / r.width, (py - r.y) * float(Height()) / r.height};
}

void SdlWindow::PollInput(engine::Input& input)
{
    _hadInput = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, input);
    ChooseDrawTarget();
}

void SdlWindow::ChooseDrawTarget()
{
    if (!_scaler) return;
    const auto [width, height] = DrawableSize();
    const bool scaled = width != _scaler->Width() || height != _scaler->Height();
    if (scaled == _drawingToScaler) return;
    _drawingToScaler = scaled;
    // Either buffer now holds a picture older than the last frame.
    _scalerHolds = false;
    if (_backBuffer) _backBuffer->Lost();
    if (scaled) _scaler->Bind();
    else _scaler->Unbind();
}

int SdlWindow::FingerSlot(std::int64_t touch, std::int64_t finger, bool create)
{
    const auto key = std::make_pair(touch, finger);
    if (auto it = _fingers.find(key); it != _fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id no finger holds, so ids stay small and are reused after a lift.
    int id = 0;
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [k, v] : _fingers) {
            if (v == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    _fingers.emplace(key, id);
    return id;
}

void SdlWindow::ReleaseFinger(std::int64_t touch, std::int64_t finger) { _fingers.erase({touch, finger}); }

void SdlWindow::CancelAllFingers(engine::Input& input)
{
    for (const auto& [key, id] : _fingers) input.PointerCancel(id);
    _fingers.clear();
    _mouseTouchDown = false;
}

void SdlWindow::HandleEvent(const SDL_Event& event, engine::Input& input)
{
    auto [ww, wh] = WindowSize();
    switch (event.type) {
    case SDL_QUIT:
        _closeRequested = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        CancelAllFingers(input);
        input.AppEventReceived(engine::AppEvent::WillEnterBackground);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        _redrawRequested = true;
        input.AppEventReceived(engine::AppEvent::DidEnterForeground);
        break;
    case SDL_APP_TERMINATING:
        input.AppEventReceived(engine::AppEvent::Terminating);
        break;
    case SDL_DROPFILE:
        if (event.drop.file) {
            input.FileDropped(event.drop.file);
            SDL_free(event.drop.file);
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        // Every GPU copy is gone; the picture must be drawn anew even where nothing moved.
        _redrawRequested = true;
        BuffersLost();
        input.AppEventReceived(engine::AppEvent::RenderDeviceReset);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A finger held while another window takes over will never send its lift.
            CancelAllFingers(input);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            _redrawRequested = true;
            BuffersLost();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _closeRequested = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            _hadInput = true;
            if (!event.key.repeat) input.BackKeyEvent(down);
        } else if (key == SDLK_F11 && down && !event.key.repeat) {
            ToggleFullscreen();
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        _hadInput = true;
        const engine::Vector2 p = WindowToScreen(float(event.motion.x), float(event.motion.y));
        if (_options.MouseAsTouch) {
            if (_mouseTouchDown) input.PointerMove(FingerSlot(MOUSE_AS_TOUCH_DEVICE, 0, true), p);
        } else {
            input.MouseMove(p);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        _hadInput = true;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const engine::Vector2 p = WindowToScreen(float(event.button.x), float(event.button.y));
        if (_options.MouseAsTouch) {
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (down && !_mouseTouchDown) {
                _mouseTouchDown = true;
                input.PointerDown(FingerSlot(MOUSE_AS_TOUCH_DEVICE, 0, true), p);
            } else if (!down && _mouseTouchDown) {
                _mouseTouchDown = false;
                const int id = FingerSlot(MOUSE_AS_TOUCH_DEVICE, 0, false);
                if (id >= 0) input.PointerUp(id, p);
                ReleaseFinger(MOUSE_AS_TOUCH_DEVICE, 0);
            }
            break;
        }
        engine::MouseButton button = engine::MouseButton::Left;
        if (event.button.button == SDL_BUTTON_RIGHT) button = engine::MouseButton::Right;
        else if (event.button.button == SDL_BUTTON_MIDDLE) button = engine::MouseButton::Middle;
        else if (event.button.button != SDL_BUTTON_LEFT) break;
        input.MouseMove(p);
        input.MouseButtonEvent(button, down);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A mouse that SDL turned into a touch would arrive twice with our own translation.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        _hadInput = true;
        // Finger positions are fractions of the window.
        const engine::Vector2 p = WindowToScreen(event.tfinger.x * float(ww), event.tfinger.y * float(wh));
        const std::int64_t touch = event.tfinger.touchId;
        const std::int64_t finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            if (FingerSlot(touch, finger, false) >= 0) break; // a repeated down keeps its finger
            input.PointerDown(FingerSlot(touch, finger, true), p);
        } else if (event.type == SDL_FINGERMOTION) {
            const int id = FingerSlot(touch, finger, false);
            if (id >= 0) input.PointerMove(id, p);
        } else {
            const int id = FingerSlot(touch, finger, false);
            if (id >= 0) input.PointerUp(id, p);
            ReleaseFinger(touch, finger);
        }
        break;
    }
    default:
        break;
    }
}

void SdlWindow::Present()
{
    if (!_window || !_frameDrawn) return;
    if (_drawingToScaler) _scaler->Blit(ScreenRectInDrawable());
    if (_copyRects) CopyToWindow();
    else SDL_GL_SwapWindow(_window);
    if (_drawingToScaler) _scaler->Bind();
    if (_drawingToScaler) _scalerHolds = true;
    else if (_backBuffer) _backBuffer->Presented();
    // The frame went into a buffer of the old size, or its copy was refused: the window does
    // not show it, so the next frame is drawn whole even on a screen where nothing moves.
    if (std::exchange(_lostAfterPresent, false)) {
        BuffersLost();
        _redrawRequested = true;
    }
    ++_presented;
}

void SdlWindow::UseSoftwareGl(bool software)
{
    // Frames are copied only where the swap would not wait for the display anyway and the
    // driver's buffer is known to stay as drawn through a swap of the same size (Mesa's
    // software GLX), so that whole frames can still go by swaps, at the driver's own size.
    const bool copy = software && _glx && _glx->CopiesRects() && !_glx->ReportsAge() && !_vsync;
    if (copy == _copyRects) return;
    _copyRects = copy;
    _backBuffer = std::make_unique<BackBufferAge>(_egl, _glx.get(), copy);
    engine::Log::Info(std::string("SdlWindow: ") + (copy ? "changed rectangles copied to the window" : "frames swapped")
                      + ", back buffer after a frame " + _backBuffer->How());
}

void SdlWindow::CopyToWindow()
{
    _drawnRects.clear();
    // A scaled frame went whole into the window's buffer. A whole frame goes by a swap: it
    // puts the driver's buffer at its own size (which follows the window's only from a swap
    // on, so copies after a resize would miss or overrun it) and has the next frame's buffer
    // made at the window's size now.
    if (_drawingToScaler || !_drawnArea || !_drawnArea(_drawnRects)) {
        SDL_GL_SwapWindow(_window);
        // A frame drawn at a new size went into the buffer of the old one: the buffer made
        // for the next frame holds nothing yet.
        const std::pair<int, int> size = DrawableSize();
        if (size != _swappedSize) _lostAfterPresent = true;
        _swappedSize = size;
        return;
    }
    const auto [width, height] = DrawableSize();
    _copyBoxes.clear();
    for (const engine::Rect& r : _drawnRects) {
        GlxSurface::Box b;
        b.x = std::clamp(int(std::floor(r.x)), 0, width);
        b.y = std::clamp(int(std::floor(r.y)), 0, height);
        b.width = std::clamp(int(std::ceil(r.x + r.width)), 0, width) - b.x;
        b.height = std::clamp(int(std::ceil(r.y + r.height)), 0, height) - b.y;
        _copyBoxes.push_back(b);
    }
    // Refused (the window changed size under the driver): the next frame is drawn and
    // swapped whole.
    if (!_glx->CopyRects(_copyBoxes)) _lostAfterPresent = true;
}

int SdlWindow::TargetAge() const
{
    // The scaler's buffer is only drawn by the game: it holds the last frame.
    if (_drawingToScaler) return _scalerHolds ? 1 : 0;
    return _backBuffer ? _backBuffer->Age() : 0;
}

void SdlWindow::BuffersLost()
{
    _scalerHolds = false;
    if (_backBuffer) _backBuffer->Lost();
}

void SdlWindow::ToggleFullscreen()
{
    if (!_window) return;
    if (IsFullscreen()) {
        SDL_SetWindowFullscreen(_window, 0);
        // Back to the window's own size and place, also where no window manager restores them.
        if (_windowedBounds.w > 0 && _windowedBounds.h > 0) {
            SDL_SetWindowSize(_window, _windowedBounds.w, _windowedBounds.h);
            SDL_SetWindowPosition(_window, _windowedBounds.x, _windowedBounds.y);
        }
    } else {
        SDL_GetWindowPosition(_window, &_windowedBounds.x, &_windowedBounds.y);
        SDL_GetWindowSize(_window, &_windowedBounds.w, &_windowedBounds.h);
        // Full screen is the window manager's to grant: without one (a kiosk session, a bare X
        // server) the window would keep its size while SDL reports the monitor's, and the game
        // would lay out a screen larger than the picture it can draw. The window is first made
        // the monitor's size and place, which a window manager then turns into full screen.
        SDL_Rect monitor{};
        const int display = SDL_GetWindowDisplayIndex(_window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &monitor) == 0 && monitor.w > 0 && monitor.h > 0) {
            SDL_SetWindowPosition(_window, monitor.x, monitor.y);
            SDL_SetWindowSize(_window, monitor.w, monitor.h);
        }
        SDL_SetWindowFullscreen(_window, unsigned(SDL_WINDOW_FULLSCREEN_DESKTOP));
    }
    _redrawRequested = true;
    BuffersLost();
}

bool SdlWindow::SetSize(int width, int height)
{
    if (!_window || (_options.ScreenWidth > 0 && _options.ScreenHeight > 0)) return false;
    SDL_SetWindowSize(_window, std::max(width, 1), std::max(height, 1));
    _redrawRequested = true;
    BuffersLost();
    return true;
}

bool SdlWindow::IsFullscreen() const
{
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

} // namespace sdl
