/*
 * Changes the rate of a clip of known length, block by block, with a cubic curve through four
 * neighbouring frames. Push appends input to a sliding window and drops what later output cannot
 * need; Pull writes frames until it lacks input or the output is complete. Positions are counted
 * from the clip's start, so block sizes do not change the result.
 */
#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

Resampler::Resampler(int channels, int fromRate, int toRate, std::int64_t inFrames)
    : _channels(channels), _step(static_cast<double>(fromRate) / toRate), _inFrames(std::max<std::int64_t>(0, inFrames))
{
    // Any input gives at least one output frame; 44100 frames from 44100 to 48000 Hz give 48000.
    _outFrames = _inFrames == 0 ? 0
        : std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(static_cast<double>(_inFrames) * toRate / fromRate)));
}

void Resampler::Push(std::span<const float> interleaved)
{
    const auto channels = static_cast<std::size_t>(_channels);
    const auto frames = static_cast<std::int64_t>(std::min<std::size_t>(interleaved.size() / channels,
        static_cast<std::size_t>(_inFrames - _pushed)));
    // Frames before the one ahead of the next output's are needed no more.
    const std::int64_t next = std::min<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(_pulled) * _step), _inFrames - 1);
    // The curve reaches one frame back: after 1000 outputs at a step of 0.91875 the next lies at
    // 918.75, so frames from 917 on are kept.
    const std::int64_t keepFrom = std::clamp<std::int64_t>(next - 1, _windowStart, _windowStart + static_cast<std::int64_t>(_window.size() / channels));
    _window.erase(_window.begin(), _window.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(keepFrom - _windowStart) * channels));
    _windowStart = keepFrom;
    _window.insert(_window.end(), interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frames) * channels));
    _pushed += frames;
}

// Frames beyond either end repeat the edge frame. Others must still be in the window, which Pull's
// check and Push's trimming ensure.
float Resampler::In(std::int64_t frame, int channel) const
{
    const std::int64_t f = std::clamp<std::int64_t>(frame, 0, _inFrames - 1) - _windowStart;
    return _window[static_cast<std::size_t>(f * _channels + channel)];
}

std::size_t Resampler::Pull(std::span<float> interleaved)
{
    const auto channels = static_cast<std::size_t>(_channels);
    const std::size_t room = interleaved.size() / channels;
    std::size_t written = 0;
    for (; written < room && _pulled < _outFrames; ++written, ++_pulled) {
        // Multiplied afresh for each frame, so rounding errors do not add up over a long clip.
        const double at = static_cast<double>(_pulled) * _step;
        const std::int64_t a = std::min<std::int64_t>(static_cast<std::int64_t>(at), _inFrames - 1);
        // The curve needs two frames ahead, or the last one near the clip's end.
        if (std::min<std::int64_t>(a + 2, _inFrames - 1) >= _pushed) break;
        const float t = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < _channels; ++c) {
            const float p0 = In(a - 1, c), p1 = In(a, c), p2 = In(a + 1, c), p3 = In(a + 2, c);
            // A Catmull-Rom curve: at t = 0 it gives p1 exactly, so equal rates copy the input,
            // apart from the clamp.
            const float v = p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
            // The curve may overshoot a full-scale step a little.
            interleaved[written * channels + static_cast<std::size_t>(c)] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    return written;
}

} // namespace engine
