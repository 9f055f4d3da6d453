/*
 * Builds clips from encoded bytes or from float samples, in one of two forms. Load and LoadAll
 * fetch resources and hand them to Decode, which either keeps a copy of the encoded bytes for
 * streaming or decodes everything and passes it to FromSamples for resampling and 16-bit storage.
 * A streamed clip has _encoded set and _samples empty, and a decoded one the reverse. In both,
 * _frames counts at the output rate, while the source rate and frame count are kept only for
 * streams.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
        // Grows by a full block so the decoder can write in place, then trims to what came. 10000
        // frames arrive as 4096, 4096 and 1808, and the short block ends the loop. A length that
        // is an exact multiple takes one more read, which gives 0.
        samples.resize(filled + BLOCK_FRAMES * channels);
        const std::optional<std::size_t> got =
            decoder.Read(std::span<float>(samples).subspan(filled), error);
        if (!got) return false;
        samples.resize(filled + *got * channels);
        // Checked after each block, so the samples exceed the limit by one block at most.
        if (static_cast<std::int64_t>(samples.size() / channels) > limit) {
            error = "longer than the longest clip accepted";
            return false;
        }
        if (*got < BLOCK_FRAMES) return true;
    }
}

// The whole sound at the new rate, through the same resampler a stream uses.
std::vector<float> Resample(const std::vector<float>& in, int channels, int from, int to)
{
    // The resampler is told the whole input length up front, and OutFrames then sizes the output
    // for a single Pull.
    Resampler resampler(channels, from, to, static_cast<std::int64_t>(in.size()) / channels);
    std::vector<float> out(static_cast<std::size_t>(resampler.OutFrames() * channels));
    resampler.Push(in);
    resampler.Pull(out);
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
    // The channel range is tested before the remainder, which would otherwise divide by zero. Five
    // samples in two channels leave one over and are refused; no samples at all make a clip of 0
    // frames.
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
    for (std::size_t i = 0; i < interleaved.size(); ++i) clip->_samples[i] = ToSample16(interleaved[i]);
    // Counted after resampling, so it matches _sampleRate and not the source rate.
    clip->_frames = static_cast<std::int64_t>(clip->_samples.size()) / channels;
    return clip;
}

std::vector<float> AudioClip::Samples() const
{
    std::vector<std::int16_t> held = _samples;
    // For a streamed clip the copy above is empty and is filled here. shared_from_this needs the
    // clip to be held by a shared_ptr, as those from Decode and FromSamples are.
    if (Streamed()) {
        // One pass of a stream whose ring holds the whole clip.
        AudioStream stream(shared_from_this(), false, static_cast<double>(_frames + 1) / _sampleRate);
        stream.Fill(_frames);
        held.resize(static_cast<std::size_t>(_frames * _channels));
        for (std::int64_t f = 0; f < _frames; ++f)
            for (int c = 0; c < _channels; ++c) held[static_cast<std::size_t>(f * _channels + c)] = stream.Ring().At(f, c);
    }
    std::vector<float> out(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) out[i] = FromSample16(held[i]);
    return out;
}

std::span<const std::uint8_t> AudioClip::EncodedBytes() const
{
    return _encoded ? std::span<const std::uint8_t>(*_encoded) : std::span<const std::uint8_t>();
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name, int sampleRate, Keep keep)
{
    std::string error;
    std::vector<float> samples;
    // The decoder reads from `bytes` without copying them, so they must last until this function
    // is done with it.
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(bytes, error);
    // Refuses by stated length before any decoding: at 44100 Hz the limit is 900 s, or 39690000
    // frames. Dropping the decoder leads to the shared warning further down.
    if (decoder && decoder->Frames() > MaxFrames(decoder->SampleRate())) {
        error = "longer than the longest clip accepted";
        decoder.reset();
    }
    if (decoder && decoder->CutShort()) {
        char held[32];
        std::snprintf(held, sizeof held, "%.1f", static_cast<double>(decoder->Frames()) / decoder->SampleRate());
        Log::Warning("AudioClip: " + name + " is cut short; it plays the " + held + " s it holds");
    }
    // By length, a 44100 Hz sound streams from 441000 frames on, and one with 440999 is decoded.
    // An output rate of 0 or less never streams and is left for FromSamples to refuse.
    const bool stream = decoder && sampleRate > 0
        && (keep == Keep::Streamed
            || (keep == Keep::ByLength && static_cast<double>(decoder->Frames()) >= STREAM_FROM_SECONDS * decoder->SampleRate()));
    if (stream) {
        std::shared_ptr<AudioClip> clip(new AudioClip());
        clip->_name = std::move(name);
        clip->_channels = decoder->Channels();
        clip->_sampleRate = sampleRate;
        clip->_sourceRate = decoder->SampleRate();
        clip->_sourceFrames = decoder->Frames();
        // This resampler is made only to ask how many frames come out at the new rate; no sound
        // passes through it.
        clip->_frames = Resampler(clip->_channels, clip->_sourceRate, sampleRate, clip->_sourceFrames).OutFrames();
        // The clip needs its own copy because the caller's bytes may go once this returns, as the
        // local ones in Load do. A non-null _encoded is also what marks the clip as streamed.
        clip->_encoded = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        return clip;
    }
    // The null test guards the dereference, and both kinds of failure share one warning.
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
    // Keeps what follows the last slash: "Audio/kids_ok" is named "kids_ok".
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    return Decode(*bytes, std::move(name), Mixer::SAMPLE_RATE);
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::LoadAll(std::string_view folder)
{
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (auto& file : Resources::LoadAll(folder, Resources::AudioExtensions())) {
        // An unreadable file gives null, is skipped, and does not stop the rest.
        if (auto clip = Decode(file.Bytes, file.Info.Name, Mixer::SAMPLE_RATE)) clips.push_back(std::move(clip));
    }
    return clips;
}

} // namespace engine
