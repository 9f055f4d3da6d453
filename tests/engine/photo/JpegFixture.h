#pragma once

// Writes small JPEG files for the photo tests and the fuzz seeds: a picture made by a
// function of (x, y), with an Exif orientation when one is given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace test {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
};

// The payload of an APP1 segment holding only the orientation tag, little- or big-endian.
inline std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian = false)
{
    auto put16 = [&](std::vector<std::uint8_t>& out, unsigned v) {
        const std::uint8_t high = std::uint8_t(v >> 8), low = std::uint8_t(v);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    auto put32 = [&](std::vector<std::uint8_t>& out, unsigned v) {
        if (bigEndian) put16(out, v >> 16), put16(out, v & 0xFFFF);
        else put16(out, v & 0xFFFF), put16(out, v >> 16);
    };
    std::vector<std::uint8_t> out;
    for (char c : {'E', 'x', 'i', 'f', '\0', '\0'}) out.push_back(std::uint8_t(c));
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    put16(out, 42);
    put32(out, 8);   // first directory right after the header
    put16(out, 1);   // one entry
    put16(out, 0x0112);
    put16(out, 3);   // SHORT
    put32(out, 1);
    put16(out, unsigned(orientation));
    put16(out, 0);   // the rest of the 4-byte value field
    put32(out, 0);   // no next directory
    return out;
}

inline std::vector<std::uint8_t> WriteJpeg(int width, int height, const std::function<Rgb(int, int)>& colourAt,
    const std::vector<std::uint8_t>& app1 = {}, bool progressive = false)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.empty()) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, int(cinfo.next_scanline));
            row[std::size_t(x) * 3 + 0] = c.R;
            row[std::size_t(x) * 3 + 1] = c.G;
            row[std::size_t(x) * 3 + 2] = c.B;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace test
