#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Limiter::Limiter(int sampleRate) { SetSampleRate(sampleRate); }

void Limiter::SetSampleRate(int sampleRate)
{
    const double rate = sampleRate > 0 ? sampleRate : 48000;
    _holdFrames = static_cast<std::int64_t>(std::llround(HOLD_SECONDS * rate));
    _releaseFactor = static_cast<float>(std::exp(-1.0 / (RELEASE_SECONDS * rate)));
}

float Limiter::Shape(float peak)
{
    constexpr float width = CEILING - KNEE;
    return KNEE + width * std::tanh((peak - KNEE) / width);
}

void Limiter::Process(float* samples, int frames, int channels)
{
    if (!samples || frames <= 0 || channels <= 0) return;
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c])) frame[c] = 0.0f;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        if (peak >= _envelope) {
            _envelope = peak;
            _holdLeft = _holdFrames;
        } else if (_holdLeft > 0) {
            --_holdLeft;
        } else {
            _envelope *= _releaseFactor;
            // Long silence would otherwise decay the envelope into slow denormal arithmetic.
            if (_envelope < 1e-6f) _envelope = 0.0f;
        }
        // The envelope is never below this frame's peak, so the shaped peak bounds every sample.
        _gain = _envelope > KNEE ? Shape(_envelope) / _envelope : 1.0f;
        if (_gain < 1.0f) {
            // The clamp only catches the last bit of rounding in the product.
            for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * _gain, -CEILING, CEILING);
        }
    }
}

} // namespace engine
