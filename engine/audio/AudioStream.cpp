/*
 * Turns an encoded clip into 16-bit samples in a ring, for one reader to play. Fill pulls
 * resampled frames into the ring, and decodes another block into the resampler whenever that runs
 * dry. The pass counters tell it where the clip ends, and StartPass resets them for each run
 * through. The first failure sticks, and from then on Fill writes silence of the same length.
 */
#include "engine/audio/AudioStream.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/Sample16.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

namespace {

// Input frames decoded at a time: small enough that a fill stops close to what it was asked for.
constexpr std::size_t DECODE_FRAMES = 2048;

} // namespace

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip, bool loop, double ringSeconds)
    : _clip(std::move(clip)),
      _ring(_clip->Channels(), std::max<std::int64_t>(1, std::llround(ringSeconds * _clip->SampleRate()))),
      _loop(loop)
{
    std::string error;
    _decoder = AudioDecoder::Open(_clip->EncodedBytes(), error);
    // Nothing is thrown: with a failure set, StartPass and Fill turn away before they would touch
    // the null decoder.
    if (!_decoder) Fail("cannot be opened again: " + error);
    const auto channels = static_cast<std::size_t>(_clip->Channels());
    _decoded.resize(DECODE_FRAMES * channels);
    _resampled.resize(DECODE_FRAMES * channels);
    _held.resize(DECODE_FRAMES * channels);
}

AudioStream::~AudioStream() = default;

void AudioStream::Fail(std::string why)
{
    // The first reason is kept; later ones are dropped.
    if (!_failure) _failure = std::move(why);
}

bool AudioStream::StartPass()
{
    ++_passes;
    _passWritten = 0;
    // Set before the failure check, so a silent pass still has the clip's full length.
    _passFrames = _clip->Frames();
    if (_failure) return false;
    std::string error;
    // The first pass reads the decoder as it was opened; only later ones need it rewound.
    if (_passes > 1 && !_decoder->Rewind(error)) {
        Fail(error);
        return false;
    }
    _resampler.emplace(_clip->Channels(), _clip->SourceRate(), _clip->SampleRate(), _clip->SourceFrames());
    return true;
}

bool AudioStream::FillDue() const
{
    // The acquire pairs with the release that ends a fill, so the pass counters below are read
    // only once the writer is done with them.
    if (Filling.load(std::memory_order_acquire)) return false;
    const bool lastPassDone = _passes > 0 && _passWritten == _passFrames && !_loop.load(std::memory_order_relaxed);
    return !lastPassDone && static_cast<double>(_ring.Free()) >= REFILL_SHARE * static_cast<double>(_ring.Capacity());
}

void AudioStream::Fill(std::int64_t maxFrames)
{
    const auto channels = static_cast<std::size_t>(_clip->Channels());
    std::int64_t budget = std::min(maxFrames, _ring.Free());
    while (budget > 0) {
        if (_passWritten == _passFrames) {
            // Both counters are also equal, at zero, before the first pass, so _passes tells a new
            // stream from a finished one.
            if (_passes > 0 && !_loop.load(std::memory_order_relaxed)) return;
            StartPass();
            // A looping clip of no frames would otherwise start passes here without end.
            if (_passFrames == 0) return;
        }
        const std::int64_t want = std::min(budget, _passFrames - _passWritten);
        if (_failure) {
            // The rest of the pass, and every later one, keeps time in silence.
            _ring.WriteSilence(want);
            _passWritten += want;
            budget -= want;
            continue;
        }
        const std::size_t got = _resampler->Pull(std::span<float>(_resampled).first(
            std::min<std::size_t>(static_cast<std::size_t>(want), DECODE_FRAMES) * channels));
        if (got > 0) {
            for (std::size_t i = 0; i < got * channels; ++i) _held[i] = ToSample16(_resampled[i]);
            _ring.Write(std::span<const std::int16_t>(_held).first(got * channels));
            _passWritten += static_cast<std::int64_t>(got);
            budget -= static_cast<std::int64_t>(got);
            continue;
        }
        // The resampler needs more of the file.
        const std::size_t ask = std::min<std::size_t>(DECODE_FRAMES,
            static_cast<std::size_t>(_resampler->InFrames() - _resampler->Pushed()));
        std::string error;
        const std::optional<std::size_t> read = _decoder->Read(std::span<float>(_decoded).first(ask * channels), error);
        if (!read) {
            Fail("is damaged: " + error);
        } else if (*read == 0) {
            // Rounded up, so a small gap never reads as 0 ms: 100 frames missing at 44100 Hz are
            // 2.27 ms, reported as 3.
            const double missing = static_cast<double>(_resampler->InFrames() - _resampler->Pushed()) / _clip->SourceRate();
            Fail("ends " + std::to_string(static_cast<int>(std::ceil(missing * 1000.0))) + " ms before its stated length");
        } else {
            _resampler->Push(std::span<const float>(_decoded).first(*read * channels));
        }
    }
}

} // namespace engine
