#pragma once

#include <cstdint>

namespace engine {

// A soft limiter for the summed output: the mix never reaches full scale, however many loud
// sounds play together, while anything peaking below the knee passes sample for sample. Gain
// follows a peak envelope that rises at once (no look-ahead, so no added latency), holds a short
// while so that low notes do not ripple it, then falls back slowly, so it neither clicks nor pumps.
class Limiter {
public:
    // Peaks up to here (about -2 dBFS) pass untouched.
    static constexpr float KNEE = 0.794f;
    // The output approaches this (about -1 dBFS) and never exceeds it.
    static constexpr float CEILING = 0.891f;
    static constexpr double HOLD_SECONDS = 0.02;
    // Time constant of the gain's return after a loud passage.
    static constexpr double RELEASE_SECONDS = 0.25;

    explicit Limiter(int sampleRate);
    void SetSampleRate(int sampleRate);

    // Limits `frames` interleaved frames in place. Samples that are not finite become silence,
    // so that one bad sample cannot poison the gain for good.
    void Process(float* samples, int frames, int channels);

    // The gain applied to the last frame (1 while nothing is limited).
    float Gain() const { return _gain; }

private:
    // The steady output peak for an input peak above the knee: smooth at the knee, below CEILING.
    static float Shape(float peak);

    std::int64_t _holdFrames = 0;
    float _releaseFactor = 1.0f;
    float _envelope = 0.0f;
    std::int64_t _holdLeft = 0;
    float _gain = 1.0f;
};

} // namespace engine
