/*
 * Checks that PNG bytes become top-down RGBA pixels and that broken or oversized input is refused
 * with a logged warning. Small pictures come from the fixture or from stb's encoder, some have
 * header or chunk bytes overwritten in place, and the result goes to DecodePng or ReadPngHeader.
 * Refusal tests expect an empty optional and then search the shared Log, which is why loops over
 * several bad inputs clear it before each one.
 */
#include "engine/assets/ImageData.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "ArchiveFixture.h"
#include "engine/core/Log.h"

using engine::AssetLimits;
using engine::DecodePng;
using engine::Log;
using engine::LogLevel;
using engine::ReadPngHeader;
using fixture::Bytes;

namespace {

class ImageDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
    }
    void TearDown() override { Log::SetEcho(true); }
};

// Writes a big-endian 32-bit value.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    // The highest byte goes first, the order PNG uses for its integers. Bytes are overwritten, not
    // appended, so the buffer must already reach at + 3.
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

TEST_F(ImageDataTest, DecodesEveryChannelCountToRgbaTopRowFirst)
{
    for (int channels : {1, 2, 3, 4}) {
        const auto image = DecodePng(fixture::MakePng(5, 3, channels));
        ASSERT_TRUE(image) << channels;
        EXPECT_EQ(image->Width, 5);
        EXPECT_EQ(image->Height, 3);
        ASSERT_EQ(image->Pixels.size(), 5u * 3u * 4u);
        // Pixel (4, 2): the fixture writes x into the first channel (grey for one or two
        // channels) and y into the second (alpha for grey-alpha); missing alpha is opaque.
        const std::uint8_t* last = &image->Pixels[(2 * 5 + 4) * 4];
        // The pixel starts at byte (2 * 5 + 4) * 4 = 56, the last of the 60 bytes, so a wrong row
        // length would show here.
        EXPECT_EQ(last[0], 4) << channels;
        EXPECT_EQ(last[0], last[channels <= 2 ? 2 : 0]) << channels;
        EXPECT_EQ(last[3], channels == 2 ? 2 : 255) << channels;
        if (channels >= 3) {
            EXPECT_EQ(last[1], 2) << "rows must come top first";
        }
    }
}

TEST_F(ImageDataTest, HeaderIsReadWithoutDecoding)
{
    const auto header = ReadPngHeader(fixture::MakePng(7, 9));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Width, 7);
    EXPECT_EQ(header->Height, 9);
    EXPECT_EQ(header->BitDepth, 8);
    EXPECT_EQ(header->ColorType, 6);
}

TEST_F(ImageDataTest, OversizedHeaderIsRefusedBeforeDecoding)
{
    // A valid 2x2 file whose header claims a huge side: refused from the header alone,
    // before the decoder could allocate for it.
    struct Case {
        std::uint32_t width, height;
        AssetLimits limits;
    };
    AssetLimits fewPixels;
    fewPixels.MaxImagePixels = 100;
    // 9000x10 is only 90,000 pixels, far fewer than the 4096x4096 that a later test gets past the
    // size check, so it must fall to a limit on the side. 11x10 is 110 pixels against a limit of
    // 100.
    const Case cases[] = {{9000, 10, {}}, {10, 9000, {}}, {8192, 8192, {}}, {11, 10, fewPixels}, {0x7fffffff, 1, {}}};
    for (const Case& c : cases) {
        Log::Reset();
        Bytes png = fixture::MakePng(2, 2);
        // The signature and the IHDR chunk's length and type take 8 + 4 + 4 = 16 bytes, so width
        // sits at 16 and height at 20. The chunk's checksum is left stale, and the size warning is
        // still expected.
        Put32(png, 16, c.width);
        Put32(png, 20, c.height);
        EXPECT_EQ(DecodePng(png, c.limits, "huge.png"), std::nullopt) << c.width << "x" << c.height;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "DecodePng: 'huge.png' is too large"));
    }
}

TEST_F(ImageDataTest, ChunkClaimingMoreBytesThanTheFileHoldsIsRefused)
{
    // A tiny file whose IDAT claims about a gigabyte: the decoder would grow its buffer to
    // the claimed size before noticing the data is missing.
    Bytes png = fixture::MakePng(4, 4);
    // IHDR ends at 8 + 4 + 4 + 13 + 4 = 33, where the next chunk's length field begins.
    Put32(png, 33, 0x40000000);
    EXPECT_EQ(DecodePng(png, {}, "liar.png"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "DecodePng: 'liar.png' is damaged (a chunk runs past the end"));
}

TEST_F(ImageDataTest, BrokenDataGivesAWarningNamingTheFile)
{
    const Bytes good = fixture::MakePng(16, 16);
    Bytes zeroSide = good;
    Put32(zeroSide, 16, 0);
    Bytes badChunk = good;
    // Offset 12 is the first letter of the IHDR type.
    badChunk[12] = 'X';
    Bytes damaged = good;
    // Leaves the signature, the header, the next chunk's length and the final 12 bytes (an empty
    // IEND chunk) intact, so the damage is met only further in.
    for (std::size_t i = 40; i < damaged.size() - 12; ++i) damaged[i] ^= 0x5a;
    const std::vector<Bytes> broken = {{}, fixture::ToBytes("\x89PNG\r\n\x1a\n"), zeroSide, badChunk,
        Bytes(good.begin(), good.begin() + 40), damaged, fixture::ToBytes("GIF89a not a png at all, really")};
    for (const Bytes& b : broken) {
        Log::Reset();
        EXPECT_EQ(DecodePng(b, {}, "broken.png"), std::nullopt);
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "DecodePng: 'broken.png'"));
    }
}

} // namespace

namespace {

// Pixels with smooth gradients plus noise, so the encoder uses every row filter type.
std::vector<std::uint8_t> NoisyPixels(int width, int height, int channels, unsigned seed)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t x = (i / std::size_t(channels)) % std::size_t(width);
        // Bytes that are not noise hold three times the column plus the row, cut to 8 bits. With
        // width 37 and 3 channels, byte 120 lies in column 40 % 37 = 3 and row 120 / 111 = 1,
        // giving 10.
        pixels[i] = std::uint8_t((i % 7 == 0) ? (seed >> 16) : x * 3 + i / std::size_t(width * channels));
    }
    return pixels;
}

Bytes EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels)
{
    Bytes out;
    // stb takes a plain function pointer, so the lambda captures nothing and the output buffer
    // travels through the context argument.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<Bytes*>(context);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

TEST(ImageDataRoundTripTest, DecodesExactlyThePixelsThatWereEncoded)
{
    for (int channels : {1, 2, 3, 4}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{37, 21}, std::pair{256, 64}}) {
            const std::vector<std::uint8_t> pixels = NoisyPixels(w, h, channels, unsigned(w * 31 + h));
            const auto image = DecodePng(EncodePng(w, h, channels, pixels));
            ASSERT_TRUE(image) << w << "x" << h << "x" << channels;
            ASSERT_EQ(image->Pixels.size(), std::size_t(w) * std::size_t(h) * 4);
            // One flag per picture gives a single failure instead of one for each wrong pixel.
            bool same = true;
            for (std::size_t p = 0; p < std::size_t(w) * std::size_t(h) && same; ++p) {
                const std::uint8_t* in = &pixels[p * std::size_t(channels)];
                const std::uint8_t* out = &image->Pixels[p * 4];
                const std::uint8_t grey = in[0];
                // A grey-alpha pair {g, a} is expected as {g, g, g, a}, and missing alpha as 255.
                const std::uint8_t want[4] = {channels >= 3 ? in[0] : grey, channels >= 3 ? in[1] : grey,
                    channels >= 3 ? in[2] : grey,
                    channels == 4 ? in[3] : channels == 2 ? in[1] : std::uint8_t(255)};
                same = std::equal(want, want + 4, out);
            }
            EXPECT_TRUE(same) << w << "x" << h << "x" << channels;
        }
    }
}

TEST_F(ImageDataTest, DeclaredSizeTheDataCannotHoldIsRefusedBeforeAllocating)
{
    // A tiny file whose header declares a picture within the size limits:
    // its few bytes of image data could never inflate to that many rows.
    Bytes png = fixture::MakePng(2, 2);
    // 4096x4096 would need 67,108,864 bytes as RGBA, while the compressed data is still that of
    // four pixels.
    Put32(png, 16, 4096);
    Put32(png, 20, 4096);
    EXPECT_EQ(DecodePng(png, {}, "tiny.png"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "DecodePng: 'tiny.png' is damaged"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "cannot hold 4096x4096 pixels"));
}

TEST_F(ImageDataTest, ThePicturesOfTheBuiltDataDecode)
{
    const std::filesystem::path resources = std::filesystem::path(LURV_DATA_DIR) / "Resources";
    if (!std::filesystem::is_directory(resources)) GTEST_SKIP() << "no built data";
    int decoded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        if (entry.path().extension() != ".png" || decoded >= 12) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto header = ReadPngHeader(png);
        const auto image = DecodePng(png);
        ASSERT_TRUE(header && image) << entry.path();
        EXPECT_EQ(image->Width, header->Width) << entry.path();
        EXPECT_EQ(image->Pixels.size(), std::size_t(header->Width) * std::size_t(header->Height) * 4);
        ++decoded;
    }
    // Reports a skip when nothing was decoded, so an empty folder does not count as a pass.
    if (decoded == 0) GTEST_SKIP() << "no PNGs in " << resources;
}

} // namespace
