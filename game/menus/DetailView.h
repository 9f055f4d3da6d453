#pragma once

#include "game/menus/InteractionSpacer.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <string>

namespace engine {
class Button;
class Image;
class SceneObject;
class Transform;
}
class SelectPunchView;

// The motif detail panel: the motif's full picture in a frame (gold once all four punches are
// finished), the punch selector, a play button and a close button. It grows out of the tapped
// thumbnail to its resting place (the origin of its parent) and shrinks back into it when
// closed. The play button starts the game and fades the whole main menu away once the game is
// laid out behind it.
class DetailView : public engine::Component {
public:
    // The punches of the selector's items, in item order.
    static constexpr const char* PUNCHES[4] = {"3x2", "4x3", "5x4", "7x5"};
    static constexpr float GROW_DELAY = 0.1f;
    static constexpr float ANIMATION_TIME = 0.3f;
    // Below this display height (inches) the device is a phone and the selector is drawn larger.
    static constexpr float PHONE_DISPLAY_HEIGHT = 3.0f;
    static constexpr engine::Vector3 PHONE_SELECTOR_SCALE{1.4f, 1.4f, 1.0f};

    // The scale the panel starts growing from and the one it shrinks to; smaller on phones.
    static inline engine::Vector3 SCALE_SMALL_SHOW{0.4f, 0.4f, 1.0f};
    static inline engine::Vector3 SCALE_SMALL_HIDE{0.44f, 0.44f, 1.0f};

    // Set when the panel is assembled.
    engine::Ref<engine::Button> PlayButton;
    engine::Ref<engine::Button> HideButton;
    // Shown for a grown-up's own photo: opens the photo panel to remove it.
    engine::Ref<engine::Button> RemovePhotoButton;
    engine::Ref<engine::Image> MotifImage;
    engine::Ref<::SelectPunchView> SelectPunchView;
    engine::Ref<engine::SceneObject> BorderWhite;
    engine::Ref<engine::SceneObject> BorderGold;

    // Called once from the main menu: hidden, buttons wired, the picture's colour opaque white,
    // and the phone sizes on small displays.
    void Initalize();
    // Opens the panel for the current motif of the game's setup, growing from `startPosition`.
    void Show(engine::Transform& startPosition);
    // Sets the four items' stars and the frame.
    void ShowStars();
    // Closes the panel: shrinking back into the thumbnail, or at once without a sound.
    void Hide(bool animated);

    engine::Vector3 LastStartPosition() const { return _lastStartPosition; }

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

protected:
    void Awake() override;

private:
    // Sets item `index`'s star; 1 when earned, else 0.
    int UpdateStar(int index, const std::string& punch);
    // Grows the panel in; `opening` blocks the interface until it has grown, however the
    // routine ends.
    engine::Routine ShowDelayed(InteractionSpacer::Hold opening);
    void OnPlayButton();
    void OnGameReady();
    void OnMainMenuFadedAway();

    engine::Vector3 _lastStartPosition{};
    // Blocks the interface from the play button until the game has taken over.
    InteractionSpacer::Hold _starting;
};
