/*
 * Plays music on one source and effects on a pool of sources, all children of one persistent scene
 * object, and finds clips by name in a map filled at set-up. The state is static, so volumes and
 * mutes can be set before any source exists and are applied when one is made or started. Preload
 * hands its result to Initialize through `_preloaded`. The random rotation is a routine on the
 * component that waits for silence and then starts its own successor.
 */
#include "game/app/AudioPlayer.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WorkQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <utility>

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&AudioPlayer::ResetStatics);
    return true;
}();

} // namespace

bool AudioPlayer::Initialize(const std::string& path, int audiosources)
{
    (void)REGISTERED;
    if (Instance()) return false;

    engine::Scene& scene = engine::Engine::Current().Scenes().ActiveScene();
    engine::SceneObject& root = scene.CreateObject(ROOT_NAME);
    root.MarkPersistent();
    _instance = &root.AddComponent<AudioPlayer>();

    // The children are made in the scene that holds the root after it was marked persistent, which
    // is why `root.GetScene()` is asked again instead of using `scene`.
    engine::SceneObject& music = root.GetScene().CreateObject(MUSIC_SOURCE_NAME, &root);
    _audioSourceMusic = &music.AddComponent<engine::AudioSource>();

    _audioSources.clear();
    for (int i = 0; i < audiosources; ++i) {
        engine::SceneObject& object = root.GetScene().CreateObject(SOURCE_NAME_PREFIX + std::to_string(i), &root);
        auto& source = object.AddComponent<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        // A mute chosen before set-up reaches the new sources here; later changes go through
        // SetMuteSounds.
        source.SetMute(_muteSounds);
        _audioSources.emplace_back(&source);
    }

    LoadAllSoundAssets(path);
    return true;
}

AudioPlayer* AudioPlayer::Instance()
{
    return _instance.Get();
}

void AudioPlayer::Preload(const std::string& path)
{
    (void)REGISTERED;
    // The job holds its own shared pointer to this record, so the record outlives the job even if
    // a second Preload or a reset replaces `_preloaded` meanwhile.
    auto preloaded = std::make_shared<Preloaded>();
    preloaded->Path = path;
    preloaded->Job = engine::Engine::Current().Work().Submit(
        [preloaded] { preloaded->Clips = engine::AudioClip::LoadAll(preloaded->Path); });
    _preloaded = std::move(preloaded);
}

void AudioPlayer::LoadAllSoundAssets(const std::string& path)
{
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    // Taken out of the static in either case, so a preload serves one load at most. One made for
    // another path is dropped and the clips are read here instead.
    const std::shared_ptr<Preloaded> preloaded = std::exchange(_preloaded, nullptr);
    if (preloaded && preloaded->Path == path) {
        // The job fills `Clips` on its own time, so they must not be touched before this wait
        // returns.
        engine::Engine::Current().Work().Wait(preloaded->Job);
        clips = std::move(preloaded->Clips);
    } else {
        clips = engine::AudioClip::LoadAll(path);
    }
    if (clips.empty()) {
        engine::Log::Warning("AudioPlayer LoadAllSoundAssets: Couldn't load any audio clips from path=" + path);
        return;
    }
    for (std::shared_ptr<engine::AudioClip>& clip : clips) {
        // Clips with the same name share one entry: the later one in the list replaces the
        // earlier.
        const std::string name = clip->Name();
        _audioClipsByName[name] = std::move(clip);
    }
}

std::shared_ptr<engine::AudioClip> AudioPlayer::GetAudioClipByName(const std::string& name)
{
    auto it = _audioClipsByName.find(name);
    if (it == _audioClipsByName.end()) {
        engine::Log::Warning("AudioPlayer GetAudioClipByName(): No Audio Clip found with name=" + name);
        return nullptr;
    }
    return it->second;
}

engine::AudioSource* AudioPlayer::PlayMusic(const std::string& clipName, bool loop)
{
    std::shared_ptr<engine::AudioClip> clip = GetAudioClipByName(clipName);
    if (!clip) return nullptr;
    return PlayMusic(clip, loop);
}

engine::AudioSource* AudioPlayer::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop)
{
    engine::AudioSource* music = MusicSource();
    // No clip is no request: the channel goes on as it was.
    if (!music || !clip) return nullptr;
    music->SetClip(clip);
    music->SetLoop(loop);
    music->SetVolume(_volumeMusic);
    // A muted track still plays, silently, so unmuting lets it be heard from where it is.
    music->SetMute(_muteMusic);
    music->Play();
    return music;
}

void AudioPlayer::StopMusic()
{
    if (engine::AudioSource* music = MusicSource()) music->Stop();
}

void AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string> clips)
{
    AudioPlayer* player = Instance();
    if (!player) return;
    // Ends the watch of an earlier rotation, so two of them never steer the music channel at once.
    // `clips` is this call's own copy and does not depend on the routine being stopped, which may
    // be the caller.
    player->StopAllRoutines();

    // Without a single playable name the watch would find the channel silent and pick again
    // without end: give up at once instead.
    bool anyPlayable = false;
    for (const std::string& name : clips) anyPlayable = anyPlayable || _audioClipsByName.contains(name);
    if (!anyPlayable) {
        engine::Log::Warning("AudioPlayer PlayRandomlyMusicClips: none of the clips can be played");
        return;
    }

    int index = 0;
    // With two names, a draw hits the previous track half of the time, so all ten do about once in
    // 1024 and the track then repeats. With a single name every later round uses up its draws and
    // settles for index 0.
    for (int draw = 0; draw < MAX_TRACK_DRAWS; ++draw) {
        index = engine::Random::Range(0, static_cast<int>(clips.size()));
        if (index != _previousTrackIndex) {
            _previousTrackIndex = index;
            break;
        }
    }
    // Not looped, because the watch takes the end of the track as its cue to pick again.
    const bool played = PlayMusic(clips[static_cast<std::size_t>(index)], false) != nullptr;
    player->StartRoutine(player->WatchMusic(std::move(clips), !played));
}

// Looks at the channel once a frame and not at the track it was started for, so music put on by
// another call is waited for as well.
engine::Routine AudioPlayer::WatchMusic(std::vector<std::string> clips, bool pickFailed)
{
    // A name that could not be played leaves the channel silent: pick again one frame later, not
    // at once, so a list with missing names cannot spin within one frame.
    if (pickFailed) co_await engine::NextFrame{};
    while (IsPlaying(MusicSource())) co_await engine::NextFrame{};
    // Ends this watch (it is stopped once it returns) and starts a new one with a new track.
    PlayRandomlyMusicClips(std::move(clips));
}

void AudioPlayer::PlayRandomSound(const std::vector<std::string>& clips)
{
    if (clips.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    PlaySound(clips[static_cast<std::size_t>(index)], false, 0.0f, 1.0f, 1.0f);
}

engine::AudioSource* AudioPlayer::PlaySound(const std::string& clipName, bool loop, float delay, float volume, float pitch)
{
    std::shared_ptr<engine::AudioClip> clip = GetAudioClipByName(clipName);
    if (!clip) return nullptr;
    engine::AudioSource* source = GetAvailableAudioSource();
    if (!source) return nullptr;
    // Clip, volume, loop and pitch are all written anew, since the source may still carry those of
    // the effect it played before.
    source->SetClip(clip);
    // The caller's volume scales the general one: 0.5 on top of a general 0.5 plays at 0.25.
    source->SetVolume(_volumeSounds * volume);
    source->SetLoop(loop);
    source->SetPitch(pitch);
    // The mute flag stays as the pool has it.
    if (delay <= 0.0f) source->Play();
    else source->PlayDelayed(delay);
    return source;
}

engine::AudioSource* AudioPlayer::GetAvailableAudioSource()
{
    const std::vector<engine::AudioSource*> pool = EffectSources();
    for (engine::AudioSource* source : pool) {
        if (!source->Clip() || !source->IsPlaying()) return source;
    }
    // No sources means no set-up yet or a pool of size zero; front() below needs at least one.
    if (pool.empty()) return nullptr;
    engine::Log::Warning("AudioPlayer: All AudioSources are playing, using AudioSource with shortest clip!");
    // Among equal lengths the lowest index wins.
    engine::AudioSource* shortest = pool.front();
    // Each source here has a clip, because one without would have been returned by the first loop,
    // so Clip() can be dereferenced. With lengths 2.0, 0.5 and 0.7 the second source is taken
    // over.
    for (engine::AudioSource* source : pool) {
        if (source->Clip()->Length() < shortest->Clip()->Length()) shortest = source;
    }
    return shortest;
}

void AudioPlayer::StopAllSounds()
{
    for (engine::AudioSource* source : EffectSources()) source->Stop();
}

void AudioPlayer::SetVolumeMusic(float volume)
{
    // Kept even without a music source; PlayMusic applies it at the next start.
    _volumeMusic = volume;
    if (engine::AudioSource* music = MusicSource()) music->SetVolume(volume);
}

void AudioPlayer::SetMuteSounds(bool mute)
{
    _muteSounds = mute;
    for (engine::AudioSource* source : EffectSources()) source->SetMute(mute);
}

void AudioPlayer::SetMuteMusic(bool mute)
{
    _muteMusic = mute;
    if (engine::AudioSource* music = MusicSource()) music->SetMute(mute);
}

engine::AudioSource* AudioPlayer::MusicSource()
{
    return _audioSourceMusic.Get();
}

std::vector<engine::AudioSource*> AudioPlayer::EffectSources()
{
    std::vector<engine::AudioSource*> sources;
    sources.reserve(_audioSources.size());
    for (const engine::Ref<engine::AudioSource>& ref : _audioSources) {
        // References that no longer resolve are skipped, so a position in the result need not
        // match the number in the source's name.
        if (engine::AudioSource* source = ref.Get()) sources.push_back(source);
    }
    return sources;
}

bool AudioPlayer::IsPlaying(const engine::AudioSource* source)
{
    return source && source->IsPlaying();
}

void AudioPlayer::ResetStatics()
{
    // Only references are dropped here, no scene object is destroyed. With `_instance` empty, the
    // next Initialize builds a new root and loads the clips again.
    _instance = nullptr;
    _audioSourceMusic = nullptr;
    _audioSources.clear();
    _audioClipsByName.clear();
    _preloaded = nullptr;
    _previousTrackIndex = -1;
    _volumeSounds = 1.0f;
    _volumeMusic = 1.0f;
    _muteSounds = false;
    _muteMusic = false;
}
