#pragma once

// Integrated loudness of a sound, in LUFS: the signal is K-weighted (a high shelf that stands for
// the head's effect and a high-pass below the bass), its mean square is taken over blocks of
// 400 ms every 100 ms, blocks quieter than -70 LUFS and then blocks more than 10 LU below the
// level of the rest are left out, and the remaining blocks' energies are averaged. The sound
// synthesiser sets each asset to a loudness with it, and the meter tool measures files and
// captures of the mixed output with it.

#include <span>
#include <vector>

namespace loudness {

struct Measure {
    // Integrated loudness; -inf for silence.
    double Lufs = 0.0;
    // Largest sample magnitude, in dBFS.
    double PeakDb = 0.0;
    // Samples at or beyond full scale (magnitude >= 1).
    long long FullScaleSamples = 0;
    double Seconds = 0.0;
};

// Measures interleaved samples of `channels` channels at `rate`. Every channel weighs the same
// (front left, right and mono). A sound shorter than one block counts as one block padded with
// silence, so a short effect is measured by how loud it is within 400 ms.
Measure Measured(std::span<const float> interleaved, int channels, int rate);

} // namespace loudness
