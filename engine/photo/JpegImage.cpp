#include "engine/photo/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace engine {

namespace {

// libjpeg reports an error by a jump out of its calls: everything it touches lives here, in
// plain data, and no object with a destructor is made between the setjmp and its calls.
struct JpegJob {
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    int maxScans = 0;
    bool endedEarly = false;
};

JpegJob& JobOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegJob*>(cinfo->err); }

[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    JpegJob& job = JobOf(cinfo);
    (*cinfo->err->format_message)(cinfo, job.message);
    std::longjmp(job.jump, 1);
}

// Warnings are not printed. A file that ends early decodes with grey rows, which is a
// damaged photo, not one to cut into a puzzle.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0) return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) JobOf(cinfo).endedEarly = true;
    // A stream of corrupt-data warnings costs time for nothing.
    if (++cinfo->err->num_warnings > 1000) {
        std::snprintf(JobOf(cinfo).message, JMSG_LENGTH_MAX, "too many damaged parts");
        std::longjmp(JobOf(cinfo).jump, 1);
    }
}

void OnJpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor) return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    JpegJob& job = JobOf(cinfo);
    if (d->input_scan_number > job.maxScans) {
        std::snprintf(job.message, JMSG_LENGTH_MAX, "more than %d scans", job.maxScans);
        std::longjmp(job.jump, 1);
    }
}

// The decoder's down-scaling factor (of 8) that keeps both sides at least the minimum.
unsigned ScaleEighths(const jpeg_decompress_struct& cinfo, int minWidth, int minHeight)
{
    if (minWidth <= 0 && minHeight <= 0) return 8;
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        const auto w = (std::uint64_t(cinfo.image_width) * eighths + 7) / 8;
        const auto h = (std::uint64_t(cinfo.image_height) * eighths + 7) / 8;
        if (w >= std::uint64_t(minWidth) && h >= std::uint64_t(minHeight)) return eighths;
    }
    return 8;
}

// Adobe writes CMYK inverted (0 is full ink), which is what nearly every CMYK JPEG is.
void CmykRowToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned k = cmyk[x * 4 + 3];
        rgba[x * 4 + 0] = std::uint8_t(cmyk[x * 4 + 0] * k / 255);
        rgba[x * 4 + 1] = std::uint8_t(cmyk[x * 4 + 1] * k / 255);
        rgba[x * 4 + 2] = std::uint8_t(cmyk[x * 4 + 2] * k / 255);
        rgba[x * 4 + 3] = 255;
    }
}

struct Decoded {
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool tooLarge = false;
    Orientation orientation = Orientation::Upright;
};

// Runs the decoder. `pixels` is sized here, between the header and the first row, so the
// header's sides are checked before anything is allocated for them.
bool RunDecoder(JpegJob& job, std::span<const std::uint8_t> bytes, const PhotoLimits& limits, int minWidth,
    int minHeight, std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& cmykRow, Decoded& out)
{
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = OnJpegError;
    job.errors.emit_message = OnJpegMessage;
    job.progress.progress_monitor = OnJpegProgress;
    job.maxScans = limits.MaxScans;
    if (setjmp(job.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &job.progress;
    cinfo.mem->max_memory_to_use = long(limits.MaxDecoderBytes);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        out.orientation = ReadExifOrientation({m->data, m->data_length});
        break;
    }
    if (cinfo.image_width > JDIMENSION(limits.MaxDeclaredSide) ||
        cinfo.image_height > JDIMENSION(limits.MaxDeclaredSide) ||
        std::uint64_t(cinfo.image_width) * cinfo.image_height > limits.MaxDeclaredPixels) {
        out.width = cinfo.image_width;
        out.height = cinfo.image_height;
        out.tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo.scale_num = ScaleEighths(cinfo, minWidth, minHeight);
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    if (std::uint64_t(out.width) * out.height > limits.MaxDecodedPixels) {
        out.tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels.resize(std::size_t(out.width) * out.height * 4);
    if (cmyk) cmykRow.resize(std::size_t(out.width) * 4);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = pixels.data() + std::size_t(cinfo.output_scanline) * out.width * 4;
        JSAMPROW target = cmyk ? cmykRow.data() : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (cmyk) CmykRowToRgba(cmykRow.data(), row, out.width);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<JpegPicture> DecodeJpeg(std::span<const std::uint8_t> bytes, const PhotoLimits& limits, int minWidth,
    int minHeight, std::string& error)
{
    if (!LooksLikeJpeg(bytes)) {
        error = "is not a JPEG picture";
        return std::nullopt;
    }
    JpegJob job;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> cmykRow;
    Decoded decoded;
    if (!RunDecoder(job, bytes, limits, minWidth, minHeight, pixels, cmykRow, decoded)) {
        if (decoded.tooLarge) {
            error = "is too large (" + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) + ")";
        } else {
            error = std::string("is damaged (") + (job.message[0] ? job.message : "out of memory") + ")";
        }
        return std::nullopt;
    }
    if (job.endedEarly) {
        error = "is damaged (the file ends early)";
        return std::nullopt;
    }
    JpegPicture picture;
    picture.Image.Width = int(decoded.width);
    picture.Image.Height = int(decoded.height);
    picture.Image.Pixels = std::move(pixels);
    picture.Turn = decoded.orientation;
    return picture;
}

std::vector<std::uint8_t> EncodeJpeg(const ImageData& image, int quality)
{
    if (image.Empty()) return {};
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Our own pixels into memory: the encoder's only failure is running out of memory, which
    // ends the program like any other allocation failure.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.Width);
    cinfo.image_height = JDIMENSION(image.Height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPLE*>(image.Pixels.data() + std::size_t(cinfo.next_scanline) * std::size_t(image.Width) * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace engine
