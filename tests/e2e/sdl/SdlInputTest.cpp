// SDL events into the engine's input snapshot through the real window: fingers with small
// stable ids and every phase, mouse buttons, the back key, and the mouse as a finger.
#include "SdlTestSupport.h"

#include "backends/sdl2/SdlWindow.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Input;
using engine::MouseButton;
using engine::TouchPhase;
using engine::Vector2;

constexpr int W = 800;
constexpr int H = 600;

class SdlInputTest : public ::testing::Test {
protected:
    void Open(bool mouseAsTouch = false)
    {
        sdl::WindowOptions o;
        o.WindowWidth = W;
        o.WindowHeight = H;
        o.Hidden = true;
        o.MouseAsTouch = mouseAsTouch;
        _window = std::make_unique<sdl::SdlWindow>(o);
        ASSERT_TRUE(_window->Ok()) << _window->Error();
        ASSERT_EQ(_window->Width(), W);
        ASSERT_EQ(_window->Height(), H);
        Frame(); // the window's own start-up events
    }

    void Frame()
    {
        _input.BeginFrame();
        _window->PollInput(_input);
    }

    const engine::Touch* Finger(int id) const
    {
        for (const auto& t : _input.Touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }

    std::unique_ptr<sdl::SdlWindow> _window;
    Input _input;
};

TEST_F(SdlInputTest, FingersGetSmallStableIdsThroughEveryPhase)
{
    Open();
    // SDL's finger ids are large and arbitrary; the game sees 0, 1, ...
    sdltest::PushFinger(SDL_FINGERDOWN, 7, 900001, 0.25f, 0.5f);
    sdltest::PushFinger(SDL_FINGERDOWN, 7, 900002, 0.75f, 0.25f);
    Frame();
    ASSERT_EQ(_input.TouchCount(), 2);
    ASSERT_TRUE(Finger(0) && Finger(1));
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
    // Fractions of the window become pixels from the bottom-left corner.
    EXPECT_EQ(Finger(0)->position, (Vector2{200.0f, 300.0f}));
    EXPECT_EQ(Finger(1)->position, (Vector2{600.0f, 450.0f}));

    sdltest::PushFinger(SDL_FINGERMOTION, 7, 900001, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(0)->position, (Vector2{400.0f, 300.0f}));
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Stationary);

    sdltest::PushFinger(SDL_FINGERUP, 7, 900001, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Finger(0), nullptr);

    // A new finger takes the lowest free id; one still down keeps its own.
    sdltest::PushFinger(SDL_FINGERDOWN, 7, 900003, 0.1f, 0.1f);
    Frame();
    ASSERT_TRUE(Finger(0));
    EXPECT_EQ(Finger(0)->position, (Vector2{80.0f, 540.0f}));
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Stationary);

    // Motion or lift of a finger never seen down, and a mouse that SDL made a touch, change nothing.
    sdltest::PushFinger(SDL_FINGERMOTION, 7, 424242, 0.9f, 0.9f);
    sdltest::PushFinger(SDL_FINGERUP, 7, 434343, 0.9f, 0.9f);
    sdltest::PushFinger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.9f, 0.9f);
    Frame();
    EXPECT_EQ(_input.TouchCount(), 2);

    // Losing focus cancels every finger: their lifts would never come.
    sdltest::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    ASSERT_EQ(_input.TouchCount(), 2);
    for (const auto& t : _input.Touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    sdltest::PushFinger(SDL_FINGERDOWN, 7, 900009, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Finger(0)) << "ids start again from 0 after a cancel";
}

TEST_F(SdlInputTest, MouseButtonsAndPositionsButNotTouchMadeMouseEvents)
{
    Open();
    sdltest::PushMouseMotion(100, 150);
    sdltest::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 160);
    Frame();
    EXPECT_TRUE(_input.MouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(_input.MouseButtonHeld(MouseButton::Left));
    EXPECT_EQ(_input.MousePosition(), (Vector2{120.0f, 440.0f}));
    EXPECT_EQ(_input.TouchCount(), 0);

    sdltest::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 160);
    sdltest::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    Frame();
    EXPECT_TRUE(_input.MouseButtonUp(MouseButton::Left));
    EXPECT_TRUE(_input.MouseButtonDown(MouseButton::Right));

    // On a touch screen SDL also sends mouse events made from the touches: dropped, or a
    // touch would arrive twice.
    sdltest::PushMouseMotion(700, 50, SDL_TOUCH_MOUSEID);
    sdltest::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 700, 50, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(_input.MousePosition(), (Vector2{10.0f, 590.0f}));
    EXPECT_FALSE(_input.MouseButtonDown(MouseButton::Middle));
}

TEST_F(SdlInputTest, BackKeyIsEscapeOrTheSystemBackButtonWithoutRepeats)
{
    Open();
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        sdltest::PushKey(SDL_KEYDOWN, key);
        Frame();
        EXPECT_TRUE(_input.BackKeyPressed());
        EXPECT_TRUE(_input.BackKeyHeld());
        sdltest::PushKey(SDL_KEYDOWN, key, true);
        Frame();
        EXPECT_FALSE(_input.BackKeyPressed()) << "a held key's repeats are not new presses";
        sdltest::PushKey(SDL_KEYUP, key);
        Frame();
        EXPECT_TRUE(_input.BackKeyReleased());
        EXPECT_FALSE(_input.BackKeyHeld());
    }
    sdltest::PushKey(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_FALSE(_input.BackKeyPressed());
}

TEST_F(SdlInputTest, TouchModeTurnsMouseDragsIntoOneFinger)
{
    Open(true);
    sdltest::PushMouseMotion(50, 50); // hovering is no touch
    Frame();
    EXPECT_EQ(_input.TouchCount(), 0);
    sdltest::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100);
    Frame();
    ASSERT_EQ(_input.TouchCount(), 1);
    EXPECT_EQ(_input.Touches()[0].fingerId, 0);
    EXPECT_EQ(_input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(_input.Touches()[0].position, (Vector2{200.0f, 500.0f}));
    EXPECT_FALSE(_input.MouseButtonDown(MouseButton::Left)) << "a phone has no mouse";
    sdltest::PushMouseMotion(300, 100);
    Frame();
    EXPECT_EQ(_input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(_input.Touches()[0].position, (Vector2{300.0f, 500.0f}));
    // A real finger meanwhile gets the next id.
    sdltest::PushFinger(SDL_FINGERDOWN, 3, 77, 0.5f, 0.5f);
    sdltest::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 100);
    Frame();
    ASSERT_EQ(_input.TouchCount(), 2);
    EXPECT_EQ(_input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(_input.Touches()[1].fingerId, 1);
}

TEST(SdlScreenTest, AnEmulatedScreenLargerThanTheMonitorIsScaledIntoTheWindow)
{
    sdl::WindowOptions o;
    o.ScreenWidth = 4000;
    o.ScreenHeight = 3000;
    o.Hidden = true;
    sdl::SdlWindow window(o);
    ASSERT_TRUE(window.Ok()) << window.Error();
    EXPECT_EQ(window.Width(), 4000);
    EXPECT_EQ(window.Height(), 3000);
    auto [ww, wh] = window.WindowSize();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(ww, usable.w);
    EXPECT_LE(wh, usable.h);
    // The window's corners and centre are the emulated screen's.
    const auto centre = window.WindowToScreen(ww / 2.0f, wh / 2.0f);
    EXPECT_NEAR(centre.x, 2000.0f, 4000.0f / ww);
    EXPECT_NEAR(centre.y, 1500.0f, 3000.0f / wh);
    const auto topRight = window.WindowToScreen(float(ww), 0.0f);
    EXPECT_NEAR(topRight.x, 4000.0f, 1.0f);
    EXPECT_NEAR(topRight.y, 3000.0f, 1.0f);
}

} // namespace
