/*
 * Turns interleaved samples into one integrated loudness figure plus peak, full-scale count and
 * duration. Each channel runs through its own pair of filters, and the squared results are added
 * into one energy value per frame. Those energies are averaged over overlapping blocks, and two
 * gating passes over the same block list decide which blocks count. Peak and full-scale samples
 * are taken from the input before any filtering.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace loudness {

namespace {

// Transposed direct form II: z1 and z2 carry the state between samples, so every channel needs a
// fresh instance.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    double Step(double x)
    {
        const double y = b0 * x + z1;
        // This needs the z2 of the previous sample, so it must run before z2 is overwritten.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, made for any rate from their analogue prototypes (at
// 48 kHz they are the published coefficients).
Biquad Shelf(int rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent prewarps the corner frequency for the bilinear transform, so it lands on f0 at
    // any rate.
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
        2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, which removes any constant offset.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Needs a positive mean square; 0.001 gives -30.691.
double ToLufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

} // namespace

Measure Measured(std::span<const float> interleaved, int channels, int rate)
{
    Measure m;
    if (channels < 1 || rate <= 0) return m;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    m.Seconds = static_cast<double>(frames) / rate;

    // Weighted energy per frame, summed over the channels.
    std::vector<double> energy(frames, 0.0);
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = Shelf(rate), highPass = HighPass(rate);
        for (std::size_t i = 0; i < frames; ++i) {
            const float s = interleaved[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            peak = std::max(peak, std::fabs(s));
            if (std::fabs(s) >= 1.0f) ++m.FullScaleSamples;
            const double y = highPass.Step(shelf.Step(s));
            energy[i] += y * y;
        }
    }
    m.PeakDb = peak > 0.0f ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();

    const auto block = static_cast<std::size_t>(std::llround(0.4 * rate));
    const auto step = static_cast<std::size_t>(std::llround(0.1 * rate));
    std::vector<double> blocks;
    // Dividing by the full block length, not by frames, is what counts the missing part as
    // silence.
    if (frames < block) {
        double sum = 0.0;
        for (double e : energy) sum += e;
        blocks.push_back(sum / static_cast<double>(block));
    } else {
        // A running sum over the frames makes each block's energy one subtraction.
        std::vector<double> prefix(frames + 1, 0.0);
        for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + energy[i];
        for (std::size_t start = 0; start + block <= frames; start += step)
            blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
    }

    // Testing b > 0 first keeps zero out of the logarithm. A result of 0 means that no block
    // passed.
    auto gatedMean = [&](double threshold) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double b : blocks) {
            if (b > 0.0 && ToLufs(b) > threshold) {
                sum += b;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) {
        m.Lufs = -std::numeric_limits<double>::infinity();
        return m;
    }
    // With a first mean of -20 LUFS the threshold is -30. The loudest block is never below the
    // mean, so at least one block passes and the logarithm gets a positive value.
    const double relative = gatedMean(ToLufs(absolute) - 10.0);
    m.Lufs = ToLufs(relative);
    return m;
}

} // namespace loudness
