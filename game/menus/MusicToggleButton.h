#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <optional>
#include <vector>

namespace engine {
class Button;
class Image;
}

// The music on/off button. Every toggle shows the one shared state, the music mute of the audio
// player, and a click on any of them flips it, stores it and refreshes them all. Its clicks bypass
// the interaction throttle: the toggle answers every tap, also during a panel's fade.
class MusicToggleButton : public engine::Component {
public:
    static constexpr const char* DEFAULT_SPRITE_MUSIC_ON = "UI/music_on";
    static constexpr const char* DEFAULT_SPRITE_MUSIC_OFF = "UI/music_off";

    // Set when the toggle is assembled: the sprites for audible and muted music, the image that
    // shows one of them and the button that takes the clicks. Unset, the image and the button are
    // those on the toggle's own object and the sprites the interface's standard music icons.
    void SetSprites(std::optional<engine::Sprite> spriteMusicOn, std::optional<engine::Sprite> spriteMusicOff);
    void SetImage(engine::Image& image);
    void SetButton(engine::Button& button);

    // Called once by the owner's initialisation: registers the toggle, shows the current state
    // and attaches the click action.
    void Initialize();

    const std::optional<engine::Sprite>& SpriteMusicOn() const { return _spriteMusicOn; }
    const std::optional<engine::Sprite>& SpriteMusicOff() const { return _spriteMusicOff; }

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    // The same for every toggle, whichever was clicked.
    static void OnClick();
    void UpdateState();

    std::optional<engine::Sprite> _spriteMusicOn;
    std::optional<engine::Sprite> _spriteMusicOff;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Button> _button;

    // Every initialised toggle, in the order of initialisation; never shrinks.
    static inline std::vector<engine::Ref<MusicToggleButton>> _musicToggleButtons;
};
