#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

// The general playback service: one music channel and a fixed pool of effect channels, with every
// clip of a built-in resource folder loaded once at set-up and looked up by name. A full pool never
// refuses an effect: the channel playing the shortest clip is taken over. Set up once by
// Initialize, which makes a root object "AudioPlayer" kept across scene loads; it carries this
// component (which runs the random music rotation's watch) and one child per channel.
class AudioPlayer : public engine::Component {
public:
    // Sets the player up: false when it was set up before (then nothing is done, not even loading).
    static bool Initialize(const std::string& path, int audiosources);
    // Starts reading and decoding the clips under `path` in the engine's background work; the
    // next Initialize with that path takes them (waiting if they are not all in yet).
    static void Preload(const std::string& path);
    // The component made by Initialize; nullptr while the player is not set up.
    static AudioPlayer* Instance();

    // Plays the clip on the music channel from the start; nullptr when no clip has that name (the
    // channel is left as it was).
    static engine::AudioSource* PlayMusic(const std::string& clipName, bool loop);
    static engine::AudioSource* PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    static void StopMusic();
    // Plays one of the named tracks after another, at random, never the same twice running when
    // the list allows it.
    static void PlayRandomlyMusicClips(std::vector<std::string> clips);
    template <std::size_t N>
    static void PlayRandomlyMusicClips(const std::array<std::string, N>& clips)
    {
        PlayRandomlyMusicClips(std::vector<std::string>(clips.begin(), clips.end()));
    }

    // Effects. PlaySound gives the channel used, or nullptr when no clip has that name.
    static void PlayRandomSound(const std::vector<std::string>& clips);
    static engine::AudioSource* PlaySound(const std::string& clipName, bool loop, float delay, float volume, float pitch);
    // Stops every effect channel; music is untouched.
    static void StopAllSounds();

    // The effects' volume applies to effects started afterwards; the other three at once.
    static float VolumeSounds() { return _volumeSounds; }
    static void SetVolumeSounds(float volume) { _volumeSounds = volume; }
    static float VolumeMusic() { return _volumeMusic; }
    static void SetVolumeMusic(float volume);
    static bool MuteSounds() { return _muteSounds; }
    static void SetMuteSounds(bool mute);
    static bool MuteMusic() { return _muteMusic; }
    static void SetMuteMusic(bool mute);

    // The loaded clip of that name (exact, case-sensitive), or nullptr with a warning.
    static std::shared_ptr<engine::AudioClip> GetAudioClipByName(const std::string& name);
    // The effect channel to use next: the first idle one, else the one with the shortest clip.
    static engine::AudioSource* GetAvailableAudioSource();

    // The channels, for the menus' state and for tests.
    static engine::AudioSource* MusicSource();
    static std::vector<engine::AudioSource*> EffectSources();

    static constexpr const char* ROOT_NAME = "AudioPlayer";
    static constexpr const char* MUSIC_SOURCE_NAME = "AudioSource_Music";
    static constexpr const char* SOURCE_NAME_PREFIX = "AudioSource_";
    // Draws of the rotation before it settles for repeating the previous track.
    static constexpr int MAX_TRACK_DRAWS = 10;

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    static void LoadAllSoundAssets(const std::string& path);
    static bool IsPlaying(const engine::AudioSource* source);
    // Moves on to a new random track whenever the music channel falls silent.
    engine::Routine WatchMusic(std::vector<std::string> clips, bool pickFailed);

    // Clips being read by the background work for a later Initialize.
    struct Preloaded {
        std::string Path;
        std::vector<std::shared_ptr<engine::AudioClip>> Clips;
        std::uint64_t Job = 0;
    };

    static inline engine::Ref<AudioPlayer> _instance;
    static inline std::shared_ptr<Preloaded> _preloaded;
    static inline engine::Ref<engine::AudioSource> _audioSourceMusic;
    static inline std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    static inline std::map<std::string, std::shared_ptr<engine::AudioClip>> _audioClipsByName;
    static inline int _previousTrackIndex = -1;
    static inline float _volumeSounds = 1.0f;
    static inline float _volumeMusic = 1.0f;
    static inline bool _muteSounds = false;
    static inline bool _muteMusic = false;
};
