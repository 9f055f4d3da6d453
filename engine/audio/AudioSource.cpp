#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop)
{
    _settings.Loop = loop;
    PushSettings();
}

void AudioSource::SetVolume(float volume)
{
    _settings.Volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    PushSettings();
}

void AudioSource::SetPitch(float pitch)
{
    _settings.Pitch = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0f;
    PushSettings();
}

void AudioSource::SetMute(bool mute)
{
    _settings.Mute = mute;
    PushSettings();
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds)
{
    if (!_clip) {
        Log::Warning("AudioSource: " + Owner().Name() + " has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: " + Owner().Name() + " is disabled and cannot play");
        return;
    }
    Mixer* mixer = VoiceMixer();
    if (!mixer) return;
    mixer->Play(_voice, _clip, _settings, seconds, Owner().Name());
}

void AudioSource::Stop()
{
    if (Mixer* mixer = const_cast<Mixer*>(CurrentMixer())) mixer->Stop(_voice);
}

bool AudioSource::IsPlaying() const
{
    const Mixer* mixer = CurrentMixer();
    return mixer && mixer->IsPlaying(_voice);
}

float AudioSource::Time() const
{
    const Mixer* mixer = CurrentMixer();
    return mixer ? static_cast<float>(mixer->Position(_voice)) : 0.0f;
}

void AudioSource::Awake() { VoiceMixer(); }

void AudioSource::OnEnable()
{
    // As the source comes alive or back: a source made at run time gets its clip only later, so
    // it starts when asked; one whose clip was set while it was built or hidden starts here.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy()
{
    if (Mixer* mixer = const_cast<Mixer*>(CurrentMixer())) mixer->DestroyVoice(_voice);
    _voice = -1;
}

const Mixer* AudioSource::CurrentMixer() const
{
    if (_voice < 0) return nullptr;
    const Mixer* mixer = GetEngine().Service<Mixer>();
    // A voice belongs to the mixer that made it; a mixer made later knows nothing of it.
    return mixer && mixer->Serial() == _mixerSerial ? mixer : nullptr;
}

Mixer* AudioSource::VoiceMixer()
{
    if (const Mixer* current = CurrentMixer()) return const_cast<Mixer*>(current);
    Mixer* mixer = GetEngine().Service<Mixer>();
    if (!mixer) {
        if (_voice != -2) Log::Warning("AudioSource: no mixer in this engine; " + Owner().Name() + " stays silent");
        // Remembered so that the warning comes once per source.
        _voice = -2;
        return nullptr;
    }
    _voice = mixer->CreateVoice();
    _mixerSerial = mixer->Serial();
    mixer->SetSettings(_voice, _settings);
    return mixer;
}

void AudioSource::PushSettings()
{
    if (Mixer* mixer = const_cast<Mixer*>(CurrentMixer())) mixer->SetSettings(_voice, _settings);
}

} // namespace engine
