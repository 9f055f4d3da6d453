#include "game/menus/MusicToggleButton.h"

#include "game/app/AudioManager.h"
#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <utility>

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&MusicToggleButton::ResetStatics);
    return true;
}();

} // namespace

void MusicToggleButton::SetSprites(std::optional<engine::Sprite> spriteMusicOn, std::optional<engine::Sprite> spriteMusicOff)
{
    _spriteMusicOn = std::move(spriteMusicOn);
    _spriteMusicOff = std::move(spriteMusicOff);
}

void MusicToggleButton::SetImage(engine::Image& image) { _image = &image; }

void MusicToggleButton::SetButton(engine::Button& button) { _button = &button; }

void MusicToggleButton::Initialize()
{
    (void)REGISTERED;
    // The image and the button usually sit on the toggle's own object. Looked up here rather
    // than when the toggle awakes: a toggle under a hidden panel is initialised before it awakes.
    if (!_image.Get()) _image = GetComponent<engine::Image>();
    if (!_button.Get()) _button = GetComponent<engine::Button>();
    if (!_spriteMusicOn && !_spriteMusicOff) {
        _spriteMusicOn = engine::Resources::LoadSprite(DEFAULT_SPRITE_MUSIC_ON);
        _spriteMusicOff = engine::Resources::LoadSprite(DEFAULT_SPRITE_MUSIC_OFF);
    }
    _musicToggleButtons.emplace_back(this);
    UpdateState();
    engine::Button* button = _button.Get();
    if (!button) {
        engine::Log::Error("MusicToggleButton: no button to take the clicks on " + Owner().Name());
        return;
    }
    // Straight on the click event, not through GUIHelper: the toggle works during a block and
    // within the throttle's gap, and its clicks do not count as interactions.
    button->OnClick().AddListener(&MusicToggleButton::OnClick);
}

void MusicToggleButton::OnClick()
{
    AudioManager::PlayClick();
    AudioPlayer::SetMuteMusic(!AudioPlayer::MuteMusic());
    PersistenceManager::Instance().SetMuteMusic(AudioPlayer::MuteMusic());
    for (const engine::Ref<MusicToggleButton>& ref : _musicToggleButtons) {
        if (MusicToggleButton* toggle = ref.Get()) toggle->UpdateState();
    }
}

void MusicToggleButton::UpdateState()
{
    engine::Image* image = _image.Get();
    if (!image) {
        engine::Log::Error("MusicToggleButton: no image to show the music state on " + Owner().Name());
        return;
    }
    const std::optional<engine::Sprite>& sprite = AudioPlayer::MuteMusic() ? _spriteMusicOff : _spriteMusicOn;
    if (!sprite) {
        engine::Log::Error("MusicToggleButton: sprites for music on and off are not set on " + Owner().Name());
        return;
    }
    image->SetSprite(*sprite);
}

void MusicToggleButton::ResetStatics()
{
    _musicToggleButtons.clear();
}
