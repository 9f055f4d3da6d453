#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frames a clip of that rate may hold at most.
std::int64_t MaxFrames(int rate) { return static_cast<std::int64_t>(AudioClip::MAX_SECONDS * rate); }

// Reads the decoder to its end. Decoding in blocks rather than trusting a stated length
// keeps a file that lies about it from reserving the memory.
bool DecodeWhole(AudioDecoder& decoder, std::vector<float>& samples, std::string& error)
{
    constexpr std::size_t BLOCK_FRAMES = 4096;
    const auto channels = static_cast<std::size_t>(decoder.Channels());
    const std::int64_t limit = MaxFrames(decoder.SampleRate());
    for (;;) {
        const std::size_t filled = samples.size();
        samples.resize(filled + BLOCK_FRAMES * channels);
        const std::optional<std::size_t> got =
            decoder.Read(std::span<float>(samples).subspan(filled), error);
        if (!got) return false;
        samples.resize(filled + *got * channels);
        if (static_cast<std::int64_t>(samples.size() / channels) > limit) {
            error = "longer than the longest clip accepted";
            return false;
        }
        if (*got < BLOCK_FRAMES) return true;
    }
}

// Cubic (Catmull-Rom) interpolation over four neighbouring frames: keeps the highs of effects
// and music made at a nearby rate (44.1 kHz to 48 kHz) that a straight line between two frames
// would dull, and reproduces a straight line exactly.
std::vector<float> Resample(const std::vector<float>& in, int channels, int from, int to)
{
    const std::int64_t inFrames = static_cast<std::int64_t>(in.size()) / channels;
    if (inFrames == 0) return {};
    const std::int64_t outFrames = std::max<std::int64_t>(1,
        static_cast<std::int64_t>(std::llround(static_cast<double>(inFrames) * to / from)));
    std::vector<float> out(static_cast<std::size_t>(outFrames * channels));
    const double step = static_cast<double>(from) / to;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        const double at = i * step;
        const std::int64_t a = std::min<std::int64_t>(static_cast<std::int64_t>(at), inFrames - 1);
        const float t = static_cast<float>(at - static_cast<double>(a));
        auto frame = [&](std::int64_t f) { return std::clamp<std::int64_t>(f, 0, inFrames - 1) * channels; };
        const std::int64_t f0 = frame(a - 1), f1 = frame(a), f2 = frame(a + 1), f3 = frame(a + 2);
        for (int c = 0; c < channels; ++c) {
            const float p0 = in[static_cast<std::size_t>(f0 + c)];
            const float p1 = in[static_cast<std::size_t>(f1 + c)];
            const float p2 = in[static_cast<std::size_t>(f2 + c)];
            const float p3 = in[static_cast<std::size_t>(f3 + c)];
            const float v = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
            // The curve may overshoot a full-scale step a little.
            out[static_cast<std::size_t>(i * channels + c)] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    return out;
}

} // namespace

float AudioClip::Length() const
{
    return _sampleRate > 0 ? static_cast<float>(static_cast<double>(_frames) / _sampleRate) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int sourceRate,
    std::vector<float> interleaved, int sampleRate)
{
    if (channels < 1 || channels > 2 || sourceRate <= 0 || sampleRate <= 0
        || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Warning("AudioClip: " + name + " has an unusable channel count, rate or sample count");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_sampleRate = sampleRate;
    if (sourceRate != sampleRate) interleaved = Resample(interleaved, channels, sourceRate, sampleRate);
    clip->_samples.resize(interleaved.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i) {
        // Not-a-number counts as silence; anything past full scale is clipped.
        const float v = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
        clip->_samples[i] = static_cast<std::int16_t>(std::min(std::lround(v * 32768.0f), 32767L));
    }
    clip->_frames = static_cast<std::int64_t>(clip->_samples.size()) / channels;
    return clip;
}

std::vector<float> AudioClip::Samples() const
{
    std::vector<float> out(_samples.size());
    for (std::size_t i = 0; i < _samples.size(); ++i) out[i] = static_cast<float>(_samples[i]) * SAMPLE_SCALE;
    return out;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name, int sampleRate)
{
    std::string error;
    std::vector<float> samples;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(bytes, error);
    if (!decoder || !DecodeWhole(*decoder, samples, error)) {
        Log::Warning("AudioClip: cannot read " + name + ": " + error + "; it plays as silence");
        return nullptr;
    }
    return FromSamples(std::move(name), decoder->Channels(), decoder->SampleRate(), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath)
{
    auto bytes = Resources::LoadBytes(resourcePath, Resources::AudioExtensions());
    if (!bytes) return nullptr;
    std::string name(resourcePath);
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    return Decode(*bytes, std::move(name), Mixer::SAMPLE_RATE);
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::LoadAll(std::string_view folder)
{
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (auto& file : Resources::LoadAll(folder, Resources::AudioExtensions())) {
        if (auto clip = Decode(file.Bytes, file.Info.Name, Mixer::SAMPLE_RATE)) clips.push_back(std::move(clip));
    }
    return clips;
}

} // namespace engine
