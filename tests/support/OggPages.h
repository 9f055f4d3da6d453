#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test {

// An Ogg stream's pages, so a test can damage what a page carries and still give every
// page a valid checksum: the decoder then meets the damage itself, not a checksum failure.
struct OggPage {
    std::size_t at = 0;   // offset of "OggS"
    std::size_t body = 0; // offset of the body
    std::size_t size = 0; // body bytes
};

inline std::vector<OggPage> OggPages(const std::vector<std::uint8_t>& b)
{
    std::vector<OggPage> pages;
    std::size_t at = 0;
    while (at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0) {
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) break;
        std::size_t size = 0;
        for (std::size_t i = 0; i < segments; ++i) size += b[at + 27 + i];
        pages.push_back({at, at + 27 + segments, size});
        at += 27 + segments + size;
    }
    return pages;
}

inline void FixOggChecksums(std::vector<std::uint8_t>& b)
{
    for (const OggPage& page : OggPages(b)) {
        if (page.body + page.size > b.size()) break;
        std::fill(b.begin() + std::ptrdiff_t(page.at + 22), b.begin() + std::ptrdiff_t(page.at + 26), 0);
        std::uint32_t crc = 0;
        for (std::size_t i = page.at; i < page.body + page.size; ++i) {
            crc ^= std::uint32_t(b[i]) << 24;
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i) b[page.at + 22 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    }
}

// Flips bits of b[from, to) with a fixed pseudo-random pattern.
inline void Scramble(std::vector<std::uint8_t>& b, std::size_t from, std::size_t to, std::uint32_t seed)
{
    for (std::size_t i = from; i < std::min(to, b.size()); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b[i] ^= std::uint8_t(seed);
    }
}

// Where the Vorbis setup header's body starts ("\x05vorbis" and past it), or 0 when absent.
inline std::size_t VorbisSetupStart(const std::vector<std::uint8_t>& b)
{
    static const char tag[] = "\x05vorbis";
    const auto found = std::search(b.begin(), b.end(), tag, tag + 7);
    return found == b.end() ? 0 : std::size_t(found - b.begin()) + 7;
}

} // namespace test
