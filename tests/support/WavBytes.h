#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace test {

// Sound files made in memory, for the decoder and mixer tests.
using Bytes = std::vector<std::uint8_t>;

inline void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF/WAVE file with one format chunk and one data chunk of raw sample bytes.
inline Bytes Wav(int format, int channels, int rate, int bits, const Bytes& data)
{
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, std::uint32_t(4 + 8 + 16 + 8 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, std::uint16_t(format));
    Put16(b, std::uint16_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, std::uint32_t(rate * channels * bits / 8));
    Put16(b, std::uint16_t(channels * bits / 8));
    Put16(b, std::uint16_t(bits));
    PutTag(b, "data");
    Put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A 16-bit PCM WAV file of interleaved samples in [-1, 1].
inline Bytes Wav16(int channels, int rate, const std::vector<float>& samples)
{
    Bytes data;
    for (float s : samples) Put16(data, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return Wav(1, channels, rate, 16, data);
}

} // namespace test
