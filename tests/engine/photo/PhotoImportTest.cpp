/*
 * Checks the photo import from its smallest pieces up to whole files. Pictures are built in
 * memory, so the right answer for a pixel or a size can be worked out by hand. The orientation
 * tests move numbered pixels, the import tests put encoded JPEG and PNG bytes through decoding,
 * turning, cropping and scaling, and the last two check the crop arithmetic and the resampler
 * alone. Results are RGBA with four bytes a pixel, which the helpers rely on when they index into
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/photo/PhotoImport.h"
#include "engine/photo/ExifOrientation.h"
#include "JpegFixture.h"

#include <stb_image_write.h>

namespace {

using engine::ImageData;
using engine::Orientation;

const test::Rgb RED{230, 20, 20};
const test::Rgb BLUE{20, 20, 230};

// Red on the left half, blue on the right.
test::Rgb LeftRedRightBlue(int x, int width) { return x < width / 2 ? RED : BLUE; }

// JPEG is lossy and scaling blends neighbours, so colours are judged by wide margins: RED may lose
// 80 of its 230 in the red channel and gain 80 in the blue before this fails.
bool IsReddish(const std::uint8_t* p) { return p[0] > 150 && p[2] < 100; }
bool IsBluish(const std::uint8_t* p) { return p[2] > 150 && p[0] < 100; }

// The pointer reaches into the image's own buffer, so it lasts only as long as that buffer, and x
// and y must lie inside the picture. In a 16-wide image (8, 2) is byte (2 * 16 + 8) * 4 = 160.
const std::uint8_t* PixelAt(const ImageData& image, int x, int y)
{
    return image.Pixels.data() + (std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 4;
}

// A 3x2 picture whose pixels are numbered 0..5 in the red channel, row by row.
ImageData Numbered()
{
    ImageData image;
    image.Width = 3;
    image.Height = 2;
    for (int i = 0; i < 6; ++i) image.Pixels.insert(image.Pixels.end(), {std::uint8_t(i), 0, 0, 255});
    return image;
}

std::vector<int> RedChannel(const ImageData& image)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < image.Pixels.size(); i += 4) out.push_back(image.Pixels[i]);
    return out;
}

// Six different numbers make each of the eight results a different sequence, so two orientations
// that are mixed up cannot both pass.
TEST(PhotoOrientation, EveryOrientationTurnsThePictureUpright)
{
    // Source, row by row:   0 1 2
    //                       3 4 5
    struct Case {
        Orientation orientation;
        int width;
        std::vector<int> upright;
    };
    // The four that swap the axes come out 2 wide and 3 high. A quarter clockwise, for example,
    // reads the left source column from the bottom up, which gives 3 0 as the top row, then 4 1
    // and 5 2.
    const Case cases[] = {
        {Orientation::Upright, 3, {0, 1, 2, 3, 4, 5}},
        {Orientation::Mirrored, 3, {2, 1, 0, 5, 4, 3}},
        {Orientation::HalfTurn, 3, {5, 4, 3, 2, 1, 0}},
        {Orientation::Flipped, 3, {3, 4, 5, 0, 1, 2}},
        {Orientation::Transposed, 2, {0, 3, 1, 4, 2, 5}},
        {Orientation::QuarterClockwise, 2, {3, 0, 4, 1, 5, 2}},
        {Orientation::Transversed, 2, {5, 2, 4, 1, 3, 0}},
        {Orientation::QuarterAnticlockwise, 2, {2, 5, 1, 4, 0, 3}},
    };
    for (const Case& c : cases) {
        const ImageData turned = engine::ApplyOrientation(Numbered(), c.orientation);
        EXPECT_EQ(turned.Width, c.width) << int(c.orientation);
        EXPECT_EQ(turned.Height, 6 / c.width) << int(c.orientation);
        EXPECT_EQ(RedChannel(turned), c.upright) << int(c.orientation);
    }
}

TEST(PhotoOrientation, ExifIsReadInBothByteOrdersAndAnythingOddMeansUpright)
{
    for (bool bigEndian : {false, true}) {
        for (int value = 1; value <= 8; ++value)
            EXPECT_EQ(int(engine::ReadExifOrientation(test::ExifWithOrientation(value, bigEndian))), value);
    }
    std::vector<std::uint8_t> wrongType = test::ExifWithOrientation(6);
    // The offset adds up the 6-byte Exif prefix, the 8-byte TIFF header, the 2-byte entry count
    // and the 2-byte tag, which leads to the entry's type field.
    wrongType[6 + 8 + 2 + 2] = 4; // LONG instead of SHORT
    std::vector<std::uint8_t> pastTheEnd = test::ExifWithOrientation(6);
    // The TIFF header holds two bytes of byte order, two of the number 42, and then this offset to
    // the first directory.
    pastTheEnd[6 + 4] = 0xF0; // first directory far beyond the payload
    std::vector<std::uint8_t> cutShort = test::ExifWithOrientation(6);
    // 20 bytes end right after the entry's type, so its count and value are gone.
    cutShort.resize(20);
    // 0 and 9 lie just outside the valid 1 to 8. The last payload has a proper little-endian TIFF
    // header after six bytes, but those six are not the Exif prefix.
    const std::vector<std::vector<std::uint8_t>> odd = {
        {},
        test::ExifWithOrientation(0),
        test::ExifWithOrientation(9),
        wrongType,
        pastTheEnd,
        cutShort,
        {'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0},
    };
    for (const auto& payload : odd) EXPECT_EQ(engine::ReadExifOrientation(payload), Orientation::Upright);
}

TEST(PhotoImport, ATurnedCameraPhotoComesOutUprightCutAndScaled)
{
    // Taken with the camera on its side: stored 64x32 with the left half red, the Exif tag
    // saying it must be turned a quarter clockwise, so upright it is 32x64, red on top.
    const auto jpeg = test::WriteJpeg(64, 32, [](int x, int) { return LeftRedRightBlue(x, 64); },
        test::ExifWithOrientation(6));
    std::string error;
    // 32x64 and 16x32 have the same shape, so the whole picture is kept and halved. The colour
    // seam lands at row 16, and rows 2 and 29 are sampled well away from it.
    const auto photo = engine::ImportPhoto(jpeg, 16, 32, {}, {}, error);
    ASSERT_TRUE(photo) << error;
    EXPECT_EQ(photo->Width, 16);
    EXPECT_EQ(photo->Height, 32);
    EXPECT_TRUE(IsReddish(PixelAt(*photo, 8, 2)));
    EXPECT_TRUE(IsBluish(PixelAt(*photo, 8, 29)));
    EXPECT_EQ(PixelAt(*photo, 0, 0)[3], 255);
}

TEST(PhotoImport, ProgressiveFilesAndPngsAreReadToo)
{
    // Scaling 48x36 to 8x6 puts the seam at column 4, between the sampled columns 1 and 6.
    const auto progressive =
        test::WriteJpeg(48, 36, [](int x, int) { return LeftRedRightBlue(x, 48); }, {}, true);
    std::string error;
    const auto photo = engine::ImportPhoto(progressive, 8, 6, {}, {}, error);
    ASSERT_TRUE(photo) << error;
    EXPECT_TRUE(IsReddish(PixelAt(*photo, 1, 3)));
    EXPECT_TRUE(IsBluish(PixelAt(*photo, 6, 3)));

    // A PNG with a see-through right half: that half becomes white paper.
    std::vector<std::uint8_t> rgba;
    // The transparent pixels are red underneath, so a reader that merely dropped the alpha would
    // show red in column 6 instead of white.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) rgba.insert(rgba.end(), {RED.R, RED.G, RED.B, std::uint8_t(x < 4 ? 255 : 0)});
    std::vector<std::uint8_t> png;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the context argument. It appends, so the output may arrive in several pieces.
    stbi_write_png_to_func([](void* out, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(out)->insert(static_cast<std::vector<std::uint8_t>*>(out)->end(), bytes, bytes + size);
    }, &png, 8, 6, 4, rgba.data(), 8 * 4);
    const auto flat = engine::ImportPhoto(png, 8, 6, {}, {}, error);
    ASSERT_TRUE(flat) << error;
    EXPECT_TRUE(IsReddish(PixelAt(*flat, 1, 3)));
    const std::uint8_t* paper = PixelAt(*flat, 6, 3);
    // No channel can exceed 255, so this sum is reached only by opaque pure white.
    EXPECT_EQ(paper[0] + paper[1] + paper[2] + paper[3], 4 * 255);
}

TEST(PhotoImport, TheDecoderShrinksALargePhotoNoFurtherThanTheTarget)
{
    const auto jpeg = test::WriteJpeg(1600, 1200, [](int x, int) { return LeftRedRightBlue(x, 1600); });
    std::string error;
    // 2/8 would give 400x300, too low for the wanted 400 rows, so the decoder has to stop at 3/8.
    const auto picture = engine::DecodeJpeg(jpeg, {}, 400, 400, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->Image.Width, 600); // 3/8: the smallest eighth keeping 400 on the short side
    EXPECT_EQ(picture->Image.Height, 450);
    const auto whole = engine::DecodeJpeg(jpeg, {}, 0, 0, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->Image.Width, 1600); // no minimum: full size
}

TEST(PhotoImport, AFileItCannotUseGivesItsReason)
{
    const auto good = test::WriteJpeg(32, 32, [](int, int) { return RED; });
    // The first half still begins like a JPEG, so the reason has to be damage and not an unknown
    // format.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    // The frame header declares its height and width right after its length and precision.
    std::vector<std::uint8_t> huge = good;
    // The marker FF C0 opens a baseline frame header: two bytes of length, one of precision, then
    // height and width with the high byte first. 0xEA60 is 60000. The bound i + 8 keeps the last
    // write inside the file.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60; // 60000 rows
            huge[i + 7] = 0xEA, huge[i + 8] = 0x60; // 60000 columns
            break;
        }
    }
    engine::PhotoLimits smallBudget;
    // One byte below the real size, so the same file that is otherwise fine goes just over the
    // limit.
    smallBudget.MaxFileBytes = good.size() - 1;
    const std::string text = "just some words, not a picture";
    struct Case {
        std::vector<std::uint8_t> bytes;
        engine::PhotoLimits limits;
        std::string reasonStart;
    };
    const Case cases[] = {
        {{text.begin(), text.end()}, {}, "is not a JPEG or PNG picture"},
        {{}, {}, "is not a JPEG or PNG picture"},
        {truncated, {}, "is damaged"},
        {huge, {}, "is too large (60000x60000)"},
        {good, smallBudget, "is too large"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ImportPhoto(c.bytes, 40, 30, {}, c.limits, error));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test and the message may go on after it.
        EXPECT_EQ(error.rfind(c.reasonStart, 0), 0u) << error;
    }
}

TEST(PhotoCrop, TheKeptPartHasTheWantedShapeAndFollowsTheCrop)
{
    struct Case {
        int pictureWidth, pictureHeight;
        engine::PhotoCrop crop;
        engine::PixelRect expected;
    };
    // 4:3 at 1500 high is 2000 wide, which leaves 2000 spare columns: crop 0 starts at 0, 0.5 at
    // 1000 and 1 at 2000. For 3000x4000 the height kept is 3000 * 3 / 4 = 2250, and half of the
    // spare 1750 rows is 875.
    const Case cases[] = {
        {1600, 1200, {}, {0, 0, 1600, 1200}},       // already 4:3
        {4000, 1500, {}, {1000, 0, 2000, 1500}},    // wide: the middle
        {4000, 1500, {0, 0.5f}, {0, 0, 2000, 1500}},
        {4000, 1500, {1, 0.5f}, {2000, 0, 2000, 1500}},
        {3000, 4000, {}, {0, 875, 3000, 2250}},     // tall: the middle
        {3000, 4000, {0.5f, -3}, {0, 0, 3000, 2250}}, // a crop outside is held at the edge
    };
    for (const Case& c : cases) {
        const engine::PixelRect r = engine::CropToShape(c.pictureWidth, c.pictureHeight, 4, 3, c.crop);
        EXPECT_EQ(r.X, c.expected.X);
        EXPECT_EQ(r.Y, c.expected.Y);
        EXPECT_EQ(r.Width, c.expected.Width);
        EXPECT_EQ(r.Height, c.expected.Height);
    }
}

TEST(PhotoResample, ShrinkingAveragesAndGrowingKeepsFlatColoursFlat)
{
    ImageData stripes;
    stripes.Width = 4;
    stripes.Height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) stripes.Pixels.insert(stripes.Pixels.end(), {std::uint8_t(x % 2 ? 200 : 100), 50, 0, 255});
    // Each output pixel covers two columns and two rows, so its red is the mean of 100 and 200.
    // Picking the nearest pixel would give one of those two instead of 150.
    const ImageData half = engine::Resample(stripes, {0, 0, 4, 2}, 2, 1);
    ASSERT_EQ(half.Pixels.size(), 8u);
    EXPECT_EQ(half.Pixels[0], 150);
    EXPECT_EQ(half.Pixels[4], 150);
    EXPECT_EQ(half.Pixels[1], 50);

    // Column 1 is 200 throughout but its neighbours are 100. A filter that reached outside the
    // source rectangle would pull the edges below 200.
    const ImageData grown = engine::Resample(stripes, {1, 0, 1, 2}, 5, 7); // one column, grown
    for (std::size_t i = 0; i < grown.Pixels.size(); i += 4) ASSERT_EQ(grown.Pixels[i], 200);
}

} // namespace
