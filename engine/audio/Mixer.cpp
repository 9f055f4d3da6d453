#include "engine/audio/Mixer.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/IAudioDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

std::atomic<std::uint64_t> g_mixerSerial{0};

float Sanitise(float v, float lo, float hi, float fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// A negative or zero pitch would walk the voice backwards out of its clip.
Mixer::Settings Clean(Mixer::Settings s)
{
    s.Volume = Sanitise(s.Volume, 0.0f, 1.0f, 0.0f);
    s.Pitch = Sanitise(s.Pitch, 0.01f, 3.0f, 1.0f);
    return s;
}

} // namespace

Mixer::Mixer(Engine& engine) : _engine(engine), _serial(++g_mixerSerial)
{
    _engine.SetService<Mixer>(this);
    _hook = _engine.AddStageHook(FrameStage::Audio, [this](Engine& e) {
        // Without a device nothing pulls samples, so the frame's real duration moves the voices.
        if (!DeviceOpen()) Advance(e.Time().UnscaledDeltaTime());
    });
    _device = _engine.AudioDevice();
    if (_device) {
        if (_device->Open(SAMPLE_RATE, CHANNELS, [this](float* out, int frames, int channels) {
                Mix(out, frames, channels);
            })) {
            _outputRate = _device->SampleRate() > 0 ? _device->SampleRate() : SAMPLE_RATE;
            Guarded([&] { _limiter.SetSampleRate(_outputRate); });
        } else {
            Log::Warning("Mixer: no sound device could be opened; the game goes on without sound");
        }
    }
}

Mixer::~Mixer()
{
    // Closing first stops the device's callback, which reads the voices.
    if (_device && _device->IsOpen()) _device->Close();
    _engine.RemoveStageHook(_hook);
    if (_engine.Service<Mixer>() == this) _engine.SetService<Mixer>(nullptr);
}

bool Mixer::DeviceOpen() const { return _device && _device->IsOpen(); }

template <class Fn>
void Mixer::Guarded(Fn&& fn) const
{
    if (DeviceOpen()) _device->Locked([&] { fn(); });
    else fn();
}

Mixer::Voice* Mixer::Find(int voice)
{
    if (voice < 0 || voice >= static_cast<int>(_voices.size())) return nullptr;
    Voice& v = _voices[static_cast<std::size_t>(voice)];
    return v.Used ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(int voice) const { return const_cast<Mixer*>(this)->Find(voice); }

int Mixer::CreateVoice()
{
    int id = -1;
    Guarded([&] {
        if (!_freeSlots.empty()) {
            id = _freeSlots.back();
            _freeSlots.pop_back();
            _voices[static_cast<std::size_t>(id)] = Voice{};
        } else {
            id = static_cast<int>(_voices.size());
            _voices.emplace_back();
        }
        _voices[static_cast<std::size_t>(id)].Used = true;
    });
    return id;
}

void Mixer::DestroyVoice(int voice)
{
    Guarded([&] {
        if (Voice* v = Find(voice)) {
            *v = Voice{};
            _freeSlots.push_back(voice);
        }
    });
}

void Mixer::Play(int voice, std::shared_ptr<const AudioClip> clip, const Settings& settings, double delaySeconds,
    const std::string& sourceName)
{
    if (!Find(voice) || !clip) return;
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? delaySeconds : 0.0;
    PlayRecord record;
    record.Clip = clip->Name();
    record.Source = sourceName;
    record.GameTime = _engine.Time().GameTime();
    record.RealTime = _engine.Time().RealTime();
    record.Delay = delay;
    record.Volume = settings.Volume;
    record.Pitch = settings.Pitch;
    record.Loop = settings.Loop;
    record.Muted = settings.Mute;
    const bool sounds = clip->Frames() > 0;
    Guarded([&] {
        Voice* v = Find(voice);
        v->Clip = std::move(clip);
        v->Set = Clean(settings);
        v->Position = 0.0;
        v->DelayFrames = static_cast<std::int64_t>(std::llround(delay * _outputRate));
        v->Playing = sounds;
    });
    _playLog.push_back(std::move(record));
    if (_playLog.size() > PLAY_LOG_LIMIT) _playLog.pop_front();
    ++_totalStarts;
}

void Mixer::Stop(int voice)
{
    Guarded([&] {
        if (Voice* v = Find(voice)) {
            v->Playing = false;
            v->Position = 0.0;
            v->DelayFrames = 0;
        }
    });
}

void Mixer::SetSettings(int voice, const Settings& settings)
{
    Guarded([&] {
        if (Voice* v = Find(voice)) v->Set = Clean(settings);
    });
}

bool Mixer::IsPlaying(int voice) const
{
    bool playing = false;
    Guarded([&] {
        const Voice* v = Find(voice);
        playing = v && v->Playing;
    });
    return playing;
}

double Mixer::Position(int voice) const
{
    double seconds = 0.0;
    Guarded([&] {
        const Voice* v = Find(voice);
        if (v && v->Playing && v->Clip && v->Clip->SampleRate() > 0) seconds = v->Position / v->Clip->SampleRate();
    });
    return seconds;
}

int Mixer::PlayingCount() const
{
    int count = 0;
    Guarded([&] {
        for (const Voice& v : _voices) count += v.Used && v.Playing ? 1 : 0;
    });
    return count;
}

void Mixer::SetMasterVolume(float volume)
{
    const float clean = Sanitise(volume, 0.0f, 1.0f, 1.0f);
    Guarded([&] { _masterVolume = clean; });
}

void Mixer::SetPaused(bool paused)
{
    Guarded([&] { _paused = paused; });
}

void Mixer::ClearPlayLog()
{
    _playLog.clear();
    _totalStarts = 0;
}

void Mixer::AdvanceVoice(Voice& v, std::int64_t frames) const
{
    if (!v.Playing || frames <= 0) return;
    const std::int64_t waited = std::min(v.DelayFrames, frames);
    v.DelayFrames -= waited;
    frames -= waited;
    if (frames == 0) return;
    const double length = static_cast<double>(v.Clip->Frames());
    const double step = static_cast<double>(v.Set.Pitch) * v.Clip->SampleRate() / _outputRate;
    v.Position += step * static_cast<double>(frames);
    if (v.Position < length) return;
    if (v.Set.Loop) v.Position = std::fmod(v.Position, length);
    else {
        v.Playing = false;
        v.Position = 0.0;
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames, int channels) const
{
    int i = 0;
    const std::int64_t waited = std::min<std::int64_t>(v.DelayFrames, frames);
    v.DelayFrames -= waited;
    i += static_cast<int>(waited);
    const AudioClip& clip = *v.Clip;
    const std::int64_t length = clip.Frames();
    const double step = static_cast<double>(v.Set.Pitch) * clip.SampleRate() / _outputRate;
    const float gain = v.Set.Volume * _masterVolume;
    const bool stereoClip = clip.Channels() == 2;
    for (; i < frames; ++i) {
        const std::int64_t a = static_cast<std::int64_t>(v.Position);
        std::int64_t b = a + 1;
        if (b >= length) b = v.Set.Loop ? 0 : a;
        const float t = static_cast<float>(v.Position - static_cast<double>(a));
        const float l = clip.Sample(a, 0) + (clip.Sample(b, 0) - clip.Sample(a, 0)) * t;
        const float r = stereoClip ? clip.Sample(a, 1) + (clip.Sample(b, 1) - clip.Sample(a, 1)) * t : l;
        float* frame = out + static_cast<std::size_t>(i) * static_cast<std::size_t>(channels);
        if (channels == 1) {
            frame[0] += gain * 0.5f * (l + r);
        } else {
            frame[0] += gain * l;
            frame[1] += gain * r;
        }
        v.Position += step;
        if (v.Position >= static_cast<double>(length)) {
            if (v.Set.Loop) {
                v.Position = std::fmod(v.Position, static_cast<double>(length));
            } else {
                v.Playing = false;
                v.Position = 0.0;
                return;
            }
        }
    }
}

void Mixer::Mix(float* out, int frames, int channels)
{
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    if (_paused) return;
    for (Voice& v : _voices) {
        if (!v.Used || !v.Playing || !v.Clip) continue;
        // A muted voice, or one at no volume, moves on without costing the sample loop.
        if (v.Set.Mute || v.Set.Volume <= 0.0f || _masterVolume <= 0.0f) AdvanceVoice(v, frames);
        else MixVoice(v, out, frames, channels);
    }
    // Several loud sounds at once are held below full scale, so they neither clip nor wrap around
    // in the device's format.
    _limiter.Process(out, frames, channels);
}

void Mixer::Advance(double seconds)
{
    if (_paused || !(seconds > 0.0) || !std::isfinite(seconds)) return;
    // Whole output frames only; the fraction left joins the next call, so frames of 1/60 s keep time.
    const double exact = seconds * _outputRate + _advanceCarry;
    const double whole = std::floor(exact + 1e-6);
    _advanceCarry = std::max(0.0, exact - whole);
    const auto frames = static_cast<std::int64_t>(whole);
    Guarded([&] {
        for (Voice& v : _voices) {
            if (v.Used && v.Playing && v.Clip) AdvanceVoice(v, frames);
        }
    });
}

} // namespace engine
