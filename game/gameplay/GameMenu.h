#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>

namespace engine {
class Button;
class Image;
}
class MusicToggleButton;
class WinStar;
class PuzzlePiece;

// The interface layer over the play area: the back button that leaves the puzzle, the restart
// button shown only after a finished puzzle (with the big star that flies to it), the music
// toggle, and the pointing hand that mimes
// dragging a piece home (touch, press, drag, lift, fade) for a child who has not moved one yet,
// again and again until a piece is picked up.
class GameMenu : public engine::Component {
public:
    // Set when the menu is assembled.
    engine::Ref<engine::Button> BackButton;
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<::MusicToggleButton> MusicToggleButton;
    // The big star of a won game, above the buttons; hidden while it does not fly.
    engine::Ref<::WinStar> WinStar;
    // On the interface layer; its position is a screen position in pixels.
    engine::Ref<engine::Image> PointingHand;
    std::optional<engine::Sprite> PointingHandSpriteUp;
    std::optional<engine::Sprite> PointingHandSpriteDown;

    // Called once by the play root's initialisation.
    void Initialize();
    // Shows or hides the menu; showing it also hides the restart button.
    void SetVisible(bool visible);

    // Starts the dragging hint for the piece unless one is running already.
    void ShowPuzzlePieceDraggingHint(PuzzlePiece& piece);
    // Stops a running hint at once: no later step runs and the hand is hidden.
    void CancelPuzzlePieceDraggingHint();
    bool IsShowingPuzzlePieceDraggingHint() const { return _isShowingPuzzlePieceDraggingHint; }

    // Shows the restart button, growing from nothing.
    void ShowRestartButton();
    // Grows the big star over the finished picture and flies it onto the restart button's spot,
    // landing `seconds` from now (when the caller shows the button), with a sparkle burst at
    // full size and a smaller one on landing.
    void ShowWinStar(float seconds);

    // Seconds of the hint's steps: fade in, press, drag, lift, fade out.
    static constexpr float HINT_FADE_TIME = 0.3f;
    static constexpr float HINT_PRESS_TIME = 0.3f;
    static constexpr float HINT_DRAG_TIME = 1.0f;
    static constexpr float HINT_LIFT_TIME = 0.7f;
    static constexpr float RESTART_POP_IN_TIME = 0.3f;

private:
    // An action that runs the callback only while the hint is still showing.
    std::function<void()> ContinueWithHint(std::function<void()> callback);
    // Puts the hand over the world position and shows it.
    void ShowPointingHand(engine::Vector3 worldPosition);
    void SetHandAlpha(float alpha);
    void SetHandSprite(const std::optional<engine::Sprite>& sprite);

    bool _isShowingPuzzlePieceDraggingHint = false;
};
