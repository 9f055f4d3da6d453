#pragma once

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class AudioClip;

// A playback channel on a scene object: one clip at a time with loop, volume, pitch and mute.
// A muted source keeps playing silently and still counts as playing. Its voice lives in the
// engine's Mixer; without a mixer nothing plays and IsPlaying stays false.
class AudioSource : public Component {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 3.0f;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return _settings.Loop; }
    void SetLoop(bool loop);
    // 0 to 1.
    float Volume() const { return _settings.Volume; }
    void SetVolume(float volume);
    // Speed and pitch together, from MIN_PITCH to MAX_PITCH.
    float Pitch() const { return _settings.Pitch; }
    void SetPitch(float pitch);
    bool Mute() const { return _settings.Mute; }
    void SetMute(bool mute);
    // Whether the clip starts by itself each time the source becomes active and enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Starts the clip from its beginning (again, when it was playing).
    void Play();
    // Starts it after that many seconds; 0 or less is Play().
    void PlayDelayed(float seconds);
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The mixer holding this source's voice, making the voice when needed; none without a mixer.
    Mixer* VoiceMixer();
    const Mixer* CurrentMixer() const;
    void PushSettings();

    std::shared_ptr<AudioClip> _clip;
    Mixer::Settings _settings;
    bool _playOnAwake = true;
    int _voice = -1;
    std::uint64_t _mixerSerial = 0;
};

} // namespace engine
