// Loudness meter: integrated loudness (LUFS), sample peak and the count of samples at full scale,
// for WAV files (16-bit integer or 32-bit float PCM) or raw 32-bit float captures of the mixed
// output. One tab-separated line per file: name, LUFS, peak dBFS, full-scale samples, seconds.
//
// Usage: loudness_meter FILE.wav...
//        loudness_meter --raw RATE CHANNELS FILE.raw...

#include "Loudness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Samples are interleaved by channel. In raw mode one instance with no samples serves as the
// template that holds the rate and channel count for every file.
struct Sound {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
};

// Little-endian read; the caller must make sure that at + 3 is inside the buffer. Going through
// uint8_t stops a negative char from spreading its sign into the higher bytes.
std::uint32_t U32(const std::vector<char>& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
        | std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t U16(const std::vector<char>& b, std::size_t at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

std::optional<std::vector<char>> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

// Walks the chunks and returns at the first data chunk. The fmt chunk has to come before it, since
// format and bits are still 0 otherwise and the data is refused.
std::optional<Sound> ReadWav(const std::vector<char>& b, std::string& error)
{
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return std::nullopt;
    }
    Sound s;
    int format = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the buffer, so the subtraction cannot wrap. A chunk
        // that claims more than is left ends the walk.
        if (size > b.size() - body) break;
        // The fields read below end at byte 16 of the body, hence the minimum size.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = U16(b, body);
            s.channels = U16(b, body + 2);
            s.rate = int(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (format == 1 && bits == 16) {
                // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so in
                // 16-bit files only the negative extreme counts as full scale.
                for (std::size_t i = body; i + 2 <= body + size; i += 2)
                    s.samples.push_back(float(std::int16_t(U16(b, i))) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (std::size_t i = body; i + 4 <= body + size; i += 4) {
                    const std::uint32_t raw = U32(b, i);
                    float v;
                    std::memcpy(&v, &raw, 4);
                    s.samples.push_back(v);
                }
            } else {
                error = "only 16-bit integer and 32-bit float WAV files are measured";
                return std::nullopt;
            }
            if (s.channels < 1 || s.rate <= 0) break;
            return s;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one padding byte.
        at = body + size + (size & 1u);
    }
    error = "no format or data chunk";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    std::optional<Sound> raw;
    // With --raw and no file after it, first equals argc and the usage text is printed.
    if (argc >= 4 && std::strcmp(argv[1], "--raw") == 0) {
        raw = Sound{{}, std::atoi(argv[3]), std::atoi(argv[2])};
        first = 4;
    }
    if (first >= argc || (raw && (raw->rate <= 0 || raw->channels < 1))) {
        std::cerr << "usage: loudness_meter FILE.wav...\n       loudness_meter --raw RATE CHANNELS FILE.raw...\n";
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        const auto bytes = ReadFile(argv[i]);
        // Stands for a file that could not be opened; ReadWav replaces it with its own reason.
        std::string error = "cannot be read";
        std::optional<Sound> sound;
        if (bytes && raw) {
            sound = raw;
            // One to three leftover bytes at the end are dropped. The floats are copied in the
            // host's byte order.
            sound->samples.resize(bytes->size() / 4);
            std::memcpy(sound->samples.data(), bytes->data(), sound->samples.size() * 4);
        } else if (bytes) {
            sound = ReadWav(*bytes, error);
        }
        if (!sound) {
            std::cerr << "loudness_meter: " << argv[i] << ": " << error << "\n";
            // One bad file does not stop the rest; the exit code is 1 in that case and 2 for wrong
            // usage.
            status = 1;
            continue;
        }
        const loudness::Measure m = loudness::Measured(sound->samples, sound->channels, sound->rate);
        std::printf("%s\t%.2f\t%.2f\t%lld\t%.3f\n", argv[i], m.Lufs, m.PeakDb, m.FullScaleSamples, m.Seconds);
    }
    return status;
}
