#pragma once

#include "engine/audio/Limiter.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioStream;
class Engine;
class IAudioDevice;

// The software mixer: every audio source is a voice here, summed into the engine's sound device
// as float stereo. With a device open, the device's callback moves the voices on; with none (a
// machine without sound, the headless run) the audio stage moves them by the frame's real
// duration, so that what is playing, and for how long, is the same either way. A voice playing a
// streamed clip reads it from its AudioStream; the audio stage queues the stream's refills on
// the engine's work queue, and only while a device plays (without one nothing is decoded). Every start is
// recorded with the game time, for tests and the state snapshot. One per engine: it registers
// itself as the engine's Mixer service and its audio-stage hook, and opens the device on creation.
class Mixer {
public:
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;
    // Most start records kept; older ones are dropped (TotalStarts still counts them).
    static constexpr std::size_t PLAY_LOG_LIMIT = 10000;
    // A streamed clip's first stretch is decoded when it starts, so it sounds at once.
    static constexpr double PRIME_SECONDS = 0.25;

    // A voice's playback settings.
    struct Settings {
        float Volume = 1.0f;
        float Pitch = 1.0f;
        bool Loop = false;
        bool Mute = false;
    };

    // One start of a clip.
    struct PlayRecord {
        std::string Clip;
        std::string Source;      // the scene object of the audio source
        double GameTime = 0.0;   // when it was asked for
        double RealTime = 0.0;
        double Delay = 0.0;      // seconds before it sounds
        float Volume = 1.0f;
        float Pitch = 1.0f;
        bool Loop = false;
        bool Muted = false;
    };

    explicit Mixer(Engine& engine);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // True while the sound device plays the mix; false means silent, time kept by the frames.
    bool DeviceOpen() const;
    // The rate the voices advance at: the device's when open, else SAMPLE_RATE.
    int OutputRate() const { return _outputRate; }
    // Distinct for every mixer made in the process, so a source can tell a new mixer from the old.
    std::uint64_t Serial() const { return _serial; }

    // Voices, one per audio source. Ids are never reused within a mixer.
    int CreateVoice();
    void DestroyVoice(int voice);
    // Starts the clip from its beginning after `delaySeconds` (0 or less: now); a clip of no
    // frames plays nothing.
    void Play(int voice, std::shared_ptr<const AudioClip> clip, const Settings& settings, double delaySeconds,
        const std::string& sourceName);
    void Stop(int voice);
    // Changes apply at once, also to a voice that is playing.
    void SetSettings(int voice, const Settings& settings);
    // Playing or waiting out its delay (a muted voice plays on silently).
    bool IsPlaying(int voice) const;
    // Seconds into the clip (0 while waiting out a delay or stopped).
    double Position(int voice) const;
    int PlayingCount() const;

    // While paused every voice holds its place and the device plays silence (the app is in the
    // background); resuming goes on from there.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused);

    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    const std::deque<PlayRecord>& PlayLog() const { return _playLog; }
    std::uint64_t TotalStarts() const { return _totalStarts; }
    void ClearPlayLog();

    // Adds every voice into `out` (frames x channels, interleaved, cleared first), passes the sum
    // through the master limiter and moves the voices on; the device's fill function. Public for tests and benchmarks.
    void Mix(float* out, int frames, int channels);
    // Moves the voices on by the seconds without making sound (no device open).
    void Advance(double seconds);
    // Queues a refill for every playing stream that has room, reports a stream that went silent
    // (a warning naming the clip) and lets go of the streams of voices that have ended. The
    // audio stage does this every frame while a device is open.
    void FeedStreams();
    // Output frames of streamed voices that found their stream not yet decoded and stayed
    // silent (a refill came too late).
    std::uint64_t StarvedFrames() const;

private:
    struct Voice {
        bool Used = false;
        bool Playing = false;
        std::shared_ptr<const AudioClip> Clip;
        // While a streamed clip plays with a device open: where its samples come from.
        std::shared_ptr<AudioStream> Stream;
        Settings Set;
        double Position = 0.0;       // clip frames
        std::int64_t Pass = 0;       // times the clip has looped
        std::int64_t DelayFrames = 0; // output frames still to wait
        bool Reported = false;       // the stream's failure has been warned about
    };

    template <class Fn>
    void Guarded(Fn&& fn) const;
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    // Moves the position on by `step` clip frames, looping or ending at the clip's end.
    static bool Step(Voice& voice, double step);
    void AdvanceVoice(Voice& voice, std::int64_t frames) const;
    void MixVoice(Voice& voice, float* out, int frames, int channels);
    template <class Frames>
    void MixFrames(Voice& voice, const Frames& source, float* out, int frames, int channels);

    Engine& _engine;
    IAudioDevice* _device = nullptr;
    int _hook = 0;
    int _outputRate = SAMPLE_RATE;
    float _masterVolume = 1.0f;
    Limiter _limiter{SAMPLE_RATE};
    bool _paused = false;
    std::vector<Voice> _voices;
    std::vector<int> _freeSlots;
    std::deque<PlayRecord> _playLog;
    std::uint64_t _totalStarts = 0;
    double _advanceCarry = 0.0;
    std::uint64_t _serial = 0;
    std::uint64_t _starvedFrames = 0;
    std::vector<std::shared_ptr<AudioStream>> _feeding;
};

} // namespace engine
