#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
}

// The dialog that asks before the game ends, opened and closed by the device's back key on the
// title screen. It grows from nothing to full size and shrinks back in SCALE_TIME seconds; its
// quit button ends the application at once, its cancel button and its background close it.
// None of its buttons plays a sound.
class QuitGameView : public engine::Component {
public:
    static constexpr float SCALE_TIME = 0.3f;

    // The references a scene editor would set; all three before Initialize.
    void SetBackgroundButton(engine::Button* button);
    void SetQuitGameButton(engine::Button* button);
    void SetCancelGameButton(engine::Button* button);
    engine::Button* BackgroundButton() const { return _backgroundButton.Get(); }
    engine::Button* QuitGameButton() const { return _quitGameButton.Get(); }
    engine::Button* CancelGameButton() const { return _cancelGameButton.Get(); }

    // Hides the dialog at zero scale, then wires its three buttons.
    void Initialize();
    // Opens or closes the dialog. Animated, it grows or shrinks from its current scale and, when
    // closing, stays shown until it has shrunk to nothing. A new call takes over from a scale
    // animation still running, so the last request decides where the dialog ends.
    void SetVisible(bool visible, bool animated);

private:
    engine::Ref<engine::Button> _backgroundButton;
    engine::Ref<engine::Button> _quitGameButton;
    engine::Ref<engine::Button> _cancelGameButton;
    int _scaleTweenID = -1;
};
