/*
 * Maps game events to clip names and hands them to AudioPlayer. Music requests all end in
 * PlayMusic, which filters repeats with two static fields, the last name and a restart flag;
 * effects all end in PlayEffect and are not filtered. Initialize has to come before the first play
 * call, since it makes AudioPlayer's channels and loads its clips.
 */
#include "game/app/AudioManager.h"

#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"
#include "game/core/RandomHelper.h"

#include "engine/Engine.h"

#include <array>

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&AudioManager::ResetStatics);
    return true;
}();

} // namespace

void AudioManager::Initialize()
{
    (void)REGISTERED;
    if (AudioPlayer::Initialize(AUDIO_PATH, AUDIO_SOURCES)) {
        // Only a fresh set-up reads the store; a second one keeps the player's current flags.
        AudioPlayer::SetMuteMusic(PersistenceManager::Instance().MuteMusic());
    }
    PlayTitleTrackMusic();
}

void AudioManager::PreloadSounds() { AudioPlayer::Preload(AUDIO_PATH); }

void AudioManager::PlayTitleTrackMusic()
{
    PlayMusic(TITLE_TRACK, true);
}

void AudioManager::PlayRandomGameMusic()
{
    static const std::array<std::string, 2> tracks = {GAME_TRACK_1, GAME_TRACK_2};
    PlayMusic(Orvendale::RandomHelper::GetRandomElement(tracks), true);
}

void AudioManager::PlayMusic(const std::string& clipName, bool loop)
{
    // With "kids_music_title" remembered and no restart due, a second request for it stops here,
    // and its `loop` value is ignored.
    if (clipName == _lastMusicClip && !_restartMusic) return;
    _lastMusicClip = clipName;
    _restartMusic = false;
    AudioPlayer::PlayMusic(clipName, loop);
}

void AudioManager::PlayWinJingle()
{
    // The next track request plays even if it names the track that was playing before.
    _restartMusic = true;
    AudioPlayer::StopMusic();
    PlayEffect(WIN_JINGLE);
}

void AudioManager::PlayWinStar()
{
    PlayEffect(WIN_STAR);
}

void AudioManager::PlayCloseView()
{
    PlayEffect(CLOSE_VIEW);
}

void AudioManager::PlayClick()
{
    PlayEffect(CLICK);
}

void AudioManager::PlayEffect(const char* clipName)
{
    AudioPlayer::PlaySound(clipName, false, 0.0f, 1.0f, 1.0f);
}

void AudioManager::ResetStatics()
{
    // True, so the first request after a reset is passed on whatever its name.
    _restartMusic = true;
    _lastMusicClip.clear();
}
