/*
 * Sums voices into the device's output and keeps their place in their clips. Mix runs in the
 * device's callback, while the game's calls change the voices through Guarded, which takes the
 * device's lock when one is open. Without a device the audio stage calls Advance instead, and the
 * voices move by the same step arithmetic with no samples read. Streamed voices read from a ring
 * that FeedStreams keeps filled through jobs on the work queue. Decoding and the freeing of
 * streams are kept outside the lock, so the callback is not held up.
 */
#include "engine/audio/Mixer.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Sample16.h"
#include "engine/core/Log.h"
#include "engine/platform/IAudioDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

// Incremented before use, so the first mixer gets 1 and 0 is never a mixer's serial until the
// count wraps.
std::atomic<std::uint64_t> g_mixerSerial{0};

// The finite check comes first because std::clamp would let NaN through.
float Sanitise(float v, float lo, float hi, float fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// A negative or zero pitch would walk the voice backwards out of its clip.
Mixer::Settings Clean(Mixer::Settings s)
{
    // A volume that is not finite silences the voice, while such a pitch plays at normal speed.
    // Finite values are clamped: a pitch of 5 becomes 3, and -1 becomes 0.01.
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
        else FeedStreams();
    });
    _device = _engine.AudioDevice();
    if (_device) {
        if (_device->Open(SAMPLE_RATE, CHANNELS, [this](float* out, int frames, int channels) {
                Mix(out, frames, channels);
            })) {
            // The device may run at another rate than the one asked for, and every step and delay
            // is worked out from this one.
            _outputRate = _device->SampleRate() > 0 ? _device->SampleRate() : SAMPLE_RATE;
            // The callback may be running once Open has succeeded, and it uses the limiter, hence
            // the lock.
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
    // Another mixer may have registered since; its entry is left alone.
    if (_engine.Service<Mixer>() == this) _engine.SetService<Mixer>(nullptr);
}

bool Mixer::DeviceOpen() const { return _device && _device->IsOpen(); }

// Runs the function under the device's lock while it is open, and directly otherwise. Keep slow
// work out of it: callers prepare streams before and drop them after. Find takes no lock itself,
// so it can be called inside.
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
    // A freed slot counts as unknown, so calls with the id of a destroyed voice do nothing until
    // CreateVoice hands that id out again.
    return v.Used ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(int voice) const { return const_cast<Mixer*>(this)->Find(voice); }

int Mixer::CreateVoice()
{
    int id = -1;
    Guarded([&] {
        // Freed ids are handed out again, the latest first: with voices 0, 1 and 2, destroying 1
        // makes the next voice 1.
        if (!_freeSlots.empty()) {
            id = _freeSlots.back();
            _freeSlots.pop_back();
            _voices[static_cast<std::size_t>(id)] = Voice{};
        } else {
            // Growing the vector may move the voices, so this needs the lock, and no Voice pointer
            // may be kept across it.
            id = static_cast<int>(_voices.size());
            _voices.emplace_back();
        }
        _voices[static_cast<std::size_t>(id)].Used = true;
    });
    return id;
}

void Mixer::DestroyVoice(int voice)
{
    // A stream is let go of outside the lock: its decoder may take a moment to free.
    std::shared_ptr<AudioStream> stream;
    Guarded([&] {
        // Find fails on a slot already freed, so destroying a voice twice in a row cannot list its
        // id twice.
        if (Voice* v = Find(voice)) {
            stream = std::move(v->Stream);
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
    // The record holds the settings as they were asked for, before Clean limits them.
    record.Volume = settings.Volume;
    record.Pitch = settings.Pitch;
    record.Loop = settings.Loop;
    record.Muted = settings.Mute;
    // Worked out here because the clip is moved into the voice below. A clip of no frames is still
    // logged and counted as a start.
    const bool sounds = clip->Frames() > 0;
    // A streamed clip gets its own stream, its first stretch decoded here (only a device hears it).
    std::shared_ptr<AudioStream> stream;
    if (clip->Streamed() && sounds && DeviceOpen()) {
        stream = std::make_shared<AudioStream>(clip, settings.Loop);
        // Runs before the voice can see the stream, so the callback does not wait for the
        // decoding: at 48000 Hz this asks for 12000 frames.
        stream->Fill(static_cast<std::int64_t>(PRIME_SECONDS * clip->SampleRate()));
    }
    // Declared outside the lock, so that a replaced stream is let go of after it.
    std::shared_ptr<AudioStream> previous;
    Guarded([&] {
        Voice* v = Find(voice);
        previous = std::move(v->Stream);
        v->Clip = std::move(clip);
        v->Stream = std::move(stream);
        v->Set = Clean(settings);
        v->Position = 0.0;
        v->Pass = 0;
        v->Reported = false;
        // Counted in output frames, so pitch does not stretch the delay: 0.5 s at 48000 Hz is
        // 24000 frames.
        v->DelayFrames = static_cast<std::int64_t>(std::llround(delay * _outputRate));
        v->Playing = sounds;
    });
    _playLog.push_back(std::move(record));
    if (_playLog.size() > PLAY_LOG_LIMIT) _playLog.pop_front();
    ++_totalStarts;
}

void Mixer::Stop(int voice)
{
    std::shared_ptr<AudioStream> stream;
    Guarded([&] {
        if (Voice* v = Find(voice)) {
            stream = std::move(v->Stream);
            v->Playing = false;
            v->Position = 0.0;
            v->Pass = 0;
            v->DelayFrames = 0;
        }
    });
}

void Mixer::SetSettings(int voice, const Settings& settings)
{
    Guarded([&] {
        if (Voice* v = Find(voice)) {
            v->Set = Clean(settings);
            // The stream has its own copy of the flag, as a fill may be reading it on another
            // thread. Frames already in the ring stay as they are.
            if (v->Stream) v->Stream->SetLoop(v->Set.Loop);
        }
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
        // Position counts clip frames, so this is time within the clip and not time since the
        // start: at pitch 2 it runs twice as fast.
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
    // Unlike a voice's volume, a master volume that is not finite falls back to full.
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

// Returns false when the voice has ended. The clip must have frames, which Play ensures by not
// starting an empty one.
bool Mixer::Step(Voice& v, double step)
{
    v.Position += step;
    const auto length = static_cast<double>(v.Clip->Frames());
    if (v.Position < length) return true;
    if (v.Set.Loop) {
        // One step may cross several passes: with a length of 100, going from 95 by 210 reaches
        // 305, which adds 3 passes and leaves position 5.
        v.Pass += static_cast<std::int64_t>(std::floor(v.Position / length));
        v.Position = std::fmod(v.Position, length);
        return true;
    }
    v.Playing = false;
    v.Position = 0.0;
    return false;
}

void Mixer::AdvanceVoice(Voice& v, std::int64_t frames) const
{
    if (!v.Playing || frames <= 0) return;
    // The delay uses up output frames first: with 300 to wait, a block of 480 moves the clip by
    // 180.
    const std::int64_t waited = std::min(v.DelayFrames, frames);
    v.DelayFrames -= waited;
    frames -= waited;
    if (frames == 0) return;
    // Clip frames per output frame: a 24000 Hz clip at pitch 2 on a 48000 Hz output moves by
    // exactly 1.
    const double step = static_cast<double>(v.Set.Pitch) * v.Clip->SampleRate() / _outputRate;
    Step(v, step * static_cast<double>(frames));
    // A muted voice must release its frames too, or its ring would stay full and hold the wrong
    // stretch once it is heard again.
    if (v.Stream) v.Stream->Ring().Release(v.Pass * v.Clip->Frames() + static_cast<std::int64_t>(v.Position));
}

namespace {

// Where a voice's samples come from: the clip held in memory, or the ring its stream fills.
// Frames are named by the pass through the clip and the frame in it.
struct HeldFrames {
    const AudioClip& Clip;
    bool Ready(std::int64_t, std::int64_t) const { return true; }
    float At(std::int64_t, std::int64_t frame, int channel) const { return Clip.Sample(frame, channel); }
};

struct StreamedFrames {
    SampleRing& Ring;
    std::int64_t PassFrames;
    // Read once per block: frames below it are decoded.
    std::int64_t Written;
    // Passes lie end to end in the ring: with 1000 frames a pass, frame 5 of pass 2 is frame 2005.
    bool Ready(std::int64_t pass, std::int64_t frame) const { return pass * PassFrames + frame < Written; }
    float At(std::int64_t pass, std::int64_t frame, int channel) const
    {
        // A channel the ring lacks is read from the first one.
        return FromSample16(Ring.At(pass * PassFrames + frame, channel < Ring.Channels() ? channel : 0));
    }
};

} // namespace

// Adds one voice to the block, drawing a straight line between the two clip frames around its
// position. The source type is a template parameter, so held and streamed clips share this loop.
template <class Frames>
void Mixer::MixFrames(Voice& v, const Frames& source, float* out, int frames, int channels)
{
    int i = 0;
    // The frames waited out are skipped, leaving in them what other voices have added.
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
        std::int64_t bPass = v.Pass;
        // Past the last frame, a looping voice blends into the first frame of the next pass, so
        // the seam is smooth; any other voice repeats its last frame.
        if (b >= length) {
            if (v.Set.Loop) {
                b = 0;
                ++bPass;
            } else {
                b = a;
            }
        }
        // Checking the later frame is enough, as the one at the position never lies after it.
        if (source.Ready(bPass, b)) {
            // At position 10.25 the blend is a quarter of the way: samples 0.4 and 0.8 give 0.5.
            const float t = static_cast<float>(v.Position - static_cast<double>(a));
            const float la = source.At(v.Pass, a, 0), lb = source.At(bPass, b, 0);
            const float l = la + (lb - la) * t;
            float r = l;
            if (stereoClip) {
                const float ra = source.At(v.Pass, a, 1), rb = source.At(bPass, b, 1);
                r = ra + (rb - ra) * t;
            }
            float* frame = out + static_cast<std::size_t>(i) * static_cast<std::size_t>(channels);
            // Mono output takes the average of both sides. With more than two channels, only the
            // first two are written.
            if (channels == 1) {
                frame[0] += gain * 0.5f * (l + r);
            } else {
                frame[0] += gain * l;
                frame[1] += gain * r;
            }
        } else {
            // The stream's refill is late: this frame stays silent, and time goes on.
            ++_starvedFrames;
        }
        // A voice that ends leaves the rest of the block to the others.
        if (!Step(v, step)) return;
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames, int channels)
{
    if (!v.Stream) {
        MixFrames(v, HeldFrames{*v.Clip}, out, frames, channels);
        return;
    }
    SampleRing& ring = v.Stream->Ring();
    MixFrames(v, StreamedFrames{ring, v.Clip->Frames(), ring.Written()}, out, frames, channels);
    // Released only after the block has been read, so the writer cannot overwrite frames still in
    // use.
    ring.Release(v.Pass * v.Clip->Frames() + static_cast<std::int64_t>(v.Position));
}

void Mixer::FeedStreams()
{
    _feeding.clear();
    // Ended streams are destroyed when this goes out of scope, after the lock is released.
    std::vector<std::shared_ptr<AudioStream>> ended;
    std::vector<std::string> failed;
    Guarded([&] {
        for (Voice& v : _voices) {
            if (!v.Used || !v.Stream) continue;
            const bool filling = v.Stream->Filling.load(std::memory_order_acquire);
            if (!v.Playing) {
                // Let go of the decoder and ring (outside the lock) unless a fill still holds them.
                if (!filling) ended.push_back(std::move(v.Stream));
                continue;
            }
            // The failure text is plain data written by the fill, so it is read only when none is
            // running. Play clears Reported, which allows a new warning for each start.
            if (!filling && !v.Reported && v.Stream->Failure()) {
                v.Reported = true;
                failed.push_back(v.Clip->Name() + " " + *v.Stream->Failure());
            }
            _feeding.push_back(v.Stream);
        }
    });
    for (const std::string& why : failed) Log::Warning("Mixer: the sound " + why + "; it plays on as silence");
    for (const std::shared_ptr<AudioStream>& stream : _feeding) {
        if (!stream->FillDue()) continue;
        // Set before the job is submitted, so that FillDue refuses a second fill meanwhile. The
        // job holds its own reference, which keeps the stream alive if the voice is stopped or
        // destroyed first.
        stream->Filling.store(true, std::memory_order_release);
        _engine.Work().Submit([stream] {
            // Asks for the whole ring; Fill cuts that down to the free space.
            stream->Fill(stream->Ring().Capacity());
            stream->Filling.store(false, std::memory_order_release);
        });
    }
    _feeding.clear();
}

std::uint64_t Mixer::StarvedFrames() const
{
    std::uint64_t frames = 0;
    Guarded([&] { frames = _starvedFrames; });
    return frames;
}

void Mixer::Mix(float* out, int frames, int channels)
{
    if (!out || frames <= 0 || channels <= 0) return;
    // Cleared before the pause check, so a paused mixer gives silence and not what the buffer held
    // before.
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
    // Written as a negated comparison so that NaN is turned away too.
    if (_paused || !(seconds > 0.0) || !std::isfinite(seconds)) return;
    // Whole output frames only; the fraction left joins the next call, so frames of 1/60 s keep time.
    const double exact = seconds * _outputRate + _advanceCarry;
    // The small allowance keeps a product such as 799.9999999 from losing a frame. With an exact
    // 685.7 frames a call, the first moves 685 and carries 0.7, and the second moves 686.
    const double whole = std::floor(exact + 1e-6);
    // The allowance can round up past the exact value, and the carry must not go negative then.
    _advanceCarry = std::max(0.0, exact - whole);
    const auto frames = static_cast<std::int64_t>(whole);
    Guarded([&] {
        for (Voice& v : _voices) {
            if (v.Used && v.Playing && v.Clip) AdvanceVoice(v, frames);
        }
    });
}

} // namespace engine
