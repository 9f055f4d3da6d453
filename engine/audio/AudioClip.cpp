#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag)
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // interleaved
};

// Rates of real sound files; outside them a file is broken, and resampling from a very low rate
// would multiply its size.
constexpr int MIN_RATE = 8000;
constexpr int MAX_RATE = 192000;

// Frames a clip of that rate may hold at most.
std::int64_t MaxFrames(int rate) { return static_cast<std::int64_t>(AudioClip::MAX_SECONDS * rate); }

// RIFF/WAVE: PCM 8/16/24/32-bit integers or 32/64-bit floats, any channel count (more than two
// keep the first two). The chunk walk checks every size against the bytes there are.
bool DecodeWav(std::span<const std::uint8_t> bytes, Pcm& pcm, std::string& error)
{
    std::size_t at = 12;
    int format = 0;
    int channels = 0;
    int bits = 0;
    int rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadU32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (HasTag(bytes, at, "fmt ")) {
            if (size < 16 || size > available) {
                error = "broken format chunk";
                return false;
            }
            const std::uint8_t* f = bytes.data() + body;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = static_cast<int>(ReadU32(f + 4));
            bits = ReadU16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in the sub-format GUID's first two bytes.
            if (format == 0xFFFE && size >= 26) format = ReadU16(f + 24);
        } else if (HasTag(bytes, at, "data")) {
            data = bytes.data() + body;
            // A data chunk cut short (a file still being written) plays what is there.
            dataBytes = std::min<std::size_t>(size, available);
            break;
        }
        if (size > available) break;
        at = body + size + (size & 1u);
    }
    if (!format || !data) {
        error = "no format or data chunk";
        return false;
    }
    const bool isFloat = format == 3;
    if ((format != 1 && !isFloat) || (isFloat && bits != 32 && bits != 64)
        || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    if (channels < 1 || channels > 64 || rate < MIN_RATE || rate > MAX_RATE) {
        error = "unsupported channels or rate";
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    std::int64_t frames = static_cast<std::int64_t>(dataBytes / frameBytes);
    if (frames > MaxFrames(rate)) {
        error = "longer than the longest clip accepted";
        return false;
    }
    pcm.channels = std::min(channels, 2);
    pcm.rate = rate;
    pcm.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(pcm.channels));
    const int bytesPer = bits / 8;
    for (std::int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < pcm.channels; ++c) {
            const std::uint8_t* s = data + static_cast<std::size_t>(i) * frameBytes + static_cast<std::size_t>(c * bytesPer);
            float v = 0.0f;
            if (isFloat && bits == 32) {
                std::uint32_t raw = ReadU32(s);
                std::memcpy(&v, &raw, 4);
            } else if (isFloat) {
                std::uint64_t raw = ReadU32(s) | (std::uint64_t(ReadU32(s + 4)) << 32);
                double d = 0.0;
                std::memcpy(&d, &raw, 8);
                v = static_cast<float>(d);
            } else if (bits == 8) {
                v = (static_cast<int>(s[0]) - 128) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<std::int16_t>(ReadU16(s)) / 32768.0f;
            } else if (bits == 24) {
                std::int32_t raw = static_cast<std::int32_t>((std::uint32_t(s[0]) << 8) | (std::uint32_t(s[1]) << 16)
                    | (std::uint32_t(s[2]) << 24));
                v = static_cast<float>(raw / 2147483648.0);
            } else {
                v = static_cast<float>(static_cast<std::int32_t>(ReadU32(s)) / 2147483648.0);
            }
            // NaN or infinity in a float file would poison the whole mix.
            if (!std::isfinite(v)) v = 0.0f;
            pcm.samples[static_cast<std::size_t>(i * pcm.channels + c)] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    return true;
}

bool DecodeOgg(std::span<const std::uint8_t> bytes, Pcm& pcm, std::string& error)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    int vorbisError = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &vorbisError, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (error " + std::to_string(vorbisError) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.sample_rate < unsigned(MIN_RATE) || info.sample_rate > unsigned(MAX_RATE)) {
        stb_vorbis_close(v);
        error = "unsupported channels or rate";
        return false;
    }
    pcm.channels = std::min(info.channels, 2);
    pcm.rate = static_cast<int>(info.sample_rate);
    const std::int64_t limit = MaxFrames(pcm.rate);
    // Decode in blocks rather than trusting the stream's stated length.
    constexpr int BLOCK = 4096;
    std::vector<float> block(static_cast<std::size_t>(BLOCK) * static_cast<std::size_t>(pcm.channels));
    std::int64_t frames = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(v, pcm.channels, block.data(),
            BLOCK * pcm.channels);
        if (got <= 0) break;
        frames += got;
        if (frames > limit) {
            stb_vorbis_close(v);
            error = "longer than the longest clip accepted";
            return false;
        }
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got * pcm.channels);
    }
    stb_vorbis_close(v);
    for (float& s : pcm.samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return true;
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
    clip->_samples = sourceRate == sampleRate ? std::move(interleaved)
                                              : Resample(interleaved, channels, sourceRate, sampleRate);
    clip->_frames = static_cast<std::int64_t>(clip->_samples.size()) / channels;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name, int sampleRate)
{
    Pcm pcm;
    std::string error;
    bool ok = false;
    if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) ok = DecodeWav(bytes, pcm, error);
    else if (HasTag(bytes, 0, "OggS")) ok = DecodeOgg(bytes, pcm, error);
    else error = "neither WAV nor Ogg Vorbis";
    if (!ok) {
        Log::Warning("AudioClip: cannot read " + name + ": " + error);
        return nullptr;
    }
    return FromSamples(std::move(name), pcm.channels, pcm.rate, std::move(pcm.samples), sampleRate);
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
