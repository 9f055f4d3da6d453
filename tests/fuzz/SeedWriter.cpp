// Writes the binary seed inputs (PNG images and small archives) into a build folder, so
// the fuzz corpus needs no committed binaries: seeds/png/*, seeds/archive/*, seeds/photo/*.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ArchiveFixture.h"
#include "JpegFixture.h"

namespace {

// Writes one seed whole. The stream is a temporary, so it is flushed and closed at the end of its
// own statement, and binary mode keeps the bytes from being translated as line ends on Windows.
void Save(const std::filesystem::path& path, const fixture::Bytes& bytes)
{
    // An output stream does not create folders; without this the first file of each subfolder
    // would not open. Folders that exist already are left as they are.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    using fixture::MakePng;
    using fixture::MakeZip;
    using fixture::ToBytes;
    using nlohmann::json;

    // MakePng takes width, height and channel count, so the four seeds cover four, one, two and
    // three channels.
    Save(out / "png" / "rgba_3x2.png", MakePng(3, 2, 4));
    Save(out / "png" / "grey_5x1.png", MakePng(5, 1, 1));
    Save(out / "png" / "grey_alpha_2x2.png", MakePng(2, 2, 2));
    Save(out / "png" / "rgb_17x9.png", MakePng(17, 9, 3));

    // Photos: baseline and progressive JPEGs, turned by Exif in both byte orders, and a PNG.
    const auto gradient = [](int x, int y) { return test::Rgb{std::uint8_t(x * 8), std::uint8_t(y * 8), 128}; };
    // The gradient does not wrap at these sizes: the largest coordinate is 23, which gives 23 * 8
    // = 184.
    Save(out / "photo" / "baseline_24x16.jpg", test::WriteJpeg(24, 16, gradient));
    Save(out / "photo" / "progressive_16x24.jpg", test::WriteJpeg(16, 24, gradient, {}, true));
    Save(out / "photo" / "exif6_le.jpg", test::WriteJpeg(20, 12, gradient, test::ExifWithOrientation(6)));
    Save(out / "photo" / "exif3_be.jpg", test::WriteJpeg(12, 20, gradient, test::ExifWithOrientation(3, true)));
    Save(out / "photo" / "rgba_9x7.png", MakePng(9, 7, 4));

    // The second sprite leaves out pivot and pixelsPerUnit, so the seed holds both the long and
    // the short form of an entry.
    const json loose = {
        {"version", 1},
        {"textures", {{{"name", "t0"}, {"file", "t0.png"}}, {{"name", "t1"}, {"file", "t1.png"}}}},
        {"sprites",
            {{{"name", "p_0x0"}, {"texture", "t0"}, {"rect", {0, 0, 4, 4}}, {"pivot", {0.5, 0.5}},
                 {"pixelsPerUnit", 100}},
                {{"name", "p_snap_preview"}, {"texture", "t1"}, {"rect", {0, 0, 8, 4}}}}},
    };
    // One image goes in with ZIP_CM_STORE, that is uncompressed, beside entries added with the
    // default method.
    Save(out / "archive" / "loose.zip",
        MakeZip({{"manifest.json", ToBytes(loose.dump())}, {"t0.png", MakePng(4, 4)},
            {"t1.png", MakePng(8, 4), ZIP_CM_STORE}}));
    // The two 4x4 rects lie side by side and exactly fill the 8x4 image a0.png.
    const json packed = {
        {"version", 1},
        {"textures", {{{"name", "a0"}, {"file", "a0.png"}}}},
        {"sprites",
            {{{"name", "p_0x0"}, {"texture", "a0"}, {"rect", {0, 0, 4, 4}}},
                {{"name", "p_1x0"}, {"texture", "a0"}, {"rect", {4, 0, 4, 4}}}}},
        {"atlases", {{{"name", "p"}, {"sprites", {"p_0x0", "p_1x0"}}}}},
    };
    Save(out / "archive" / "atlas.zip", MakeZip({{"manifest.json", ToBytes(packed.dump())}, {"a0.png", MakePng(8, 4)}}));
    Save(out / "archive" / "no_manifest.zip", MakeZip({{"a0.png", MakePng(2, 2)}}));
    return 0;
}
