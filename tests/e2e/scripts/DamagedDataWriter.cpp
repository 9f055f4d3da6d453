// Writes a copy of the game's data folder with three damaged files in it, for the play
// script that checks the game still starts and plays: a sound whose Vorbis setup is garbled
// under valid page checksums, the Latin font cut to half its length (put in Fonts/), and a
// motif picture of a few bytes that declares 8192x8192 pixels. Everything else is linked to the original.
//   damaged_data_writer SOURCE_DATA OUT_DATA
#include "engine/render/text/FontLocator.h"
#include "support/OggPages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

const char* const DAMAGED_SOUND = "Resources/Audio/kids_drop.ogg";
const char* const CUT_FONT = "Fonts/NotoSans-Regular.ttf";
const char* const HUGE_MOTIF = "Resources/Textures/Motifs_Animals/00000_Mices.png";

Bytes Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    auto put32 = [&png](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(v >> s));
    };
    put32(std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(Crc32(&png[start], png.size() - start));
}

// A well-formed header declaring 8192x8192 RGBA, an empty zlib stream and the end marker.
Bytes HugeDeclaredPng()
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PutChunk(png, "IHDR", {0, 0, 0x20, 0, 0, 0, 0x20, 0, 8, 6, 0, 0, 0});
    PutChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: damaged_data_writer SOURCE_DATA OUT_DATA\n");
        return 2;
    }
    const fs::path source = fs::absolute(argv[1]);
    const fs::path out = argv[2];
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (entry.is_directory()) fs::create_directories(out / relative);
        else fs::create_symlink(entry.path(), out / relative);
    }

    Bytes sound = Read(source / DAMAGED_SOUND);
    const std::size_t setup = test::VorbisSetupStart(sound);
    // The font the game would read: the data folder's copy, else the system package's file.
    Bytes font = Read(engine::FontLocator((source / "Fonts").string()).Find(engine::FontFile::Regular));
    if (setup == 0 || font.empty()) {
        std::fprintf(stderr, "damaged_data_writer: %s has no usable sound or font\n", argv[1]);
        return 1;
    }
    test::Scramble(sound, setup, setup + 200, 7);
    test::FixOggChecksums(sound);
    font.resize(font.size() / 2);
    bool ok = true;
    for (const char* replaced : {DAMAGED_SOUND, CUT_FONT, HUGE_MOTIF}) fs::remove(out / replaced);
    // A Fonts/ copy is read before the system's files, so the cut font is the one the game meets.
    fs::create_directories((out / CUT_FONT).parent_path());
    ok = Write(out / DAMAGED_SOUND, sound) && ok;
    ok = Write(out / CUT_FONT, font) && ok;
    ok = Write(out / HUGE_MOTIF, HugeDeclaredPng()) && ok;
    if (!ok) std::fprintf(stderr, "damaged_data_writer: could not write into %s\n", argv[2]);
    return ok ? 0 : 1;
}
