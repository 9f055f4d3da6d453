#include "engine/render/text/Font.h"

#include "engine/assets/AssetLimits.h"
#include "engine/assets/GameFiles.h"
#include "engine/core/Log.h"
#include "engine/platform/IFileSystem.h"
#include "engine/render/text/FontFileCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace engine {

// One FreeType library per face: faces are then independent of each other, and the lock
// below is the only thing two threads using one face ever wait on.
struct Font::Impl {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The shaper reads the positioning tables (pair kerning) that the rasteriser does not.
    hb_blob_t* blob = nullptr;
    hb_face_t* shapingFace = nullptr;
    hb_font_t* shapingFont = nullptr;
    hb_buffer_t* pair = nullptr;
    std::unordered_map<std::uint64_t, float> kerningByPair; // font units, by (left << 32 | right)
    std::mutex lock; // a face's size, glyph slot, pair buffer and cache are shared state
    float emScale = 0.0f; // scale for an em size of one pixel

    ~Impl()
    {
        if (pair) hb_buffer_destroy(pair);
        if (shapingFont) hb_font_destroy(shapingFont);
        if (shapingFace) hb_face_destroy(shapingFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    float PairKerning(char32_t left, char32_t right);
};

// Shapes the two characters alone and reads how far the first one's advance moved: the
// kerning the face's positioning tables give that pair, in font units. Zero when the
// shaper merged or replaced the glyphs, since the layout draws the plain ones.
float Font::Impl::PairKerning(char32_t left, char32_t right)
{
    const std::uint64_t key = (std::uint64_t(left) << 32) | std::uint64_t(right);
    if (auto it = kerningByPair.find(key); it != kerningByPair.end()) return it->second;
    float units = 0.0f;
    hb_buffer_reset(pair);
    const std::uint32_t text[2] = {std::uint32_t(left), std::uint32_t(right)};
    hb_buffer_add_utf32(pair, text, 2, 0, 2);
    hb_buffer_guess_segment_properties(pair);
    hb_buffer_set_direction(pair, HB_DIRECTION_LTR);
    hb_shape(shapingFont, pair, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(pair, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(pair, nullptr);
    const FT_UInt first = FT_Get_Char_Index(face, FT_ULong(left));
    const FT_UInt second = FT_Get_Char_Index(face, FT_ULong(right));
    FT_Fixed advance = 0;
    if (first != 0 && second != 0 && count == 2 && info[0].codepoint == first && info[1].codepoint == second &&
        FT_Get_Advance(face, first, FT_LOAD_NO_SCALE, &advance) == 0) {
        units = float(position[0].x_advance - hb_position_t(advance));
    }
    kerningByPair.emplace(key, units);
    return units;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                      int faceIndex)
{
    if (!bytes || bytes->empty()) {
        Log::Warning("Font: no data for " + name);
        return nullptr;
    }
    // The font's own table directory must lie inside the file, table by table: a file cut
    // short otherwise loads and lacks its glyphs without a word.
    std::string damage;
    const int faces = CheckFontFile(*bytes, faceIndex, damage);
    if (faces <= 0) {
        Log::Warning("Font: " + name + " " + damage);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl = std::make_unique<Impl>();
    Impl& impl = *font->_impl;
    impl.bytes = std::move(bytes);
    if (FT_Init_FreeType(&impl.library) != 0) {
        Log::Warning("Font: the font engine could not start for " + name);
        return nullptr;
    }
    if (FT_New_Memory_Face(impl.library, impl.bytes->data(), FT_Long(impl.bytes->size()), faceIndex, &impl.face) != 0 ||
        !FT_IS_SCALABLE(impl.face) || impl.face->units_per_EM == 0) {
        Log::Warning("Font: " + name + " is not a font file the font engine can read");
        return nullptr;
    }
    impl.emScale = 1.0f / float(impl.face->units_per_EM);
    impl.blob = hb_blob_create(reinterpret_cast<const char*>(impl.bytes->data()), unsigned(impl.bytes->size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    impl.shapingFace = hb_face_create(impl.blob, unsigned(faceIndex));
    impl.shapingFont = hb_font_create(impl.shapingFace);
    impl.pair = hb_buffer_create();
    if (!hb_buffer_allocation_successful(impl.pair)) {
        Log::Warning("Font: out of memory while opening " + name);
        return nullptr;
    }
    font->_name = faces > 1 ? name + "#" + std::to_string(faceIndex) : std::move(name);
    font->_faceIndex = faceIndex;
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex)
{
    std::string error;
    auto bytes = GameFiles::Get()->ReadFile(path, AssetLimits{}.MaxFileBytes, &error);
    if (!bytes) {
        Log::Warning("Font: cannot read " + path + ": " + error);
        return nullptr;
    }
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return FromBytes(std::move(name), std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), faceIndex);
}

int Font::GlyphIndex(char32_t codePoint) const
{
    if (codePoint > 0x10FFFF) return 0;
    std::lock_guard guard(_impl->lock);
    return int(FT_Get_Char_Index(_impl->face, FT_ULong(codePoint)));
}

FontMetrics Font::Metrics(float pixelSize) const
{
    const FT_Face face = _impl->face;
    const float s = _impl->emScale * pixelSize;
    // The face's height is ascent plus descent plus its line gap.
    const float gap = float(face->height - (face->ascender - face->descender));
    return {float(face->ascender) * s, float(-face->descender) * s, std::max(gap, 0.0f) * s};
}

float Font::Advance(int glyph, float pixelSize) const
{
    FT_Fixed advance = 0;
    std::lock_guard guard(_impl->lock);
    if (FT_Get_Advance(_impl->face, FT_UInt(glyph), FT_LOAD_NO_SCALE, &advance) != 0) return 0.0f;
    return float(advance) * _impl->emScale * pixelSize;
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const
{
    if (left > 0x10FFFF || right > 0x10FFFF) return 0.0f;
    std::lock_guard guard(_impl->lock);
    return _impl->PairKerning(left, right) * _impl->emScale * pixelSize;
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const
{
    GlyphBitmap out;
    std::lock_guard guard(_impl->lock);
    const FT_Face face = _impl->face;
    // Outlines as drawn, without hinting, so a glyph keeps its shape at every size.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64.0f)), 72, 72) != 0) return out;
    if (FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return out;
    // A broken outline can claim an enormous box; nothing legitimate is larger than a few
    // ems, so such a glyph is left blank before anything is drawn.
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long limit = long(pixelSize * 4 + 8) * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return out;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
        bitmap.pitch < int(bitmap.width))
        return out;
    out.Width = int(bitmap.width);
    out.Height = int(bitmap.rows);
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Coverage.resize(std::size_t(out.Width) * std::size_t(out.Height));
    for (int row = 0; row < out.Height; ++row) {
        const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::copy(src, src + out.Width, out.Coverage.begin() + std::ptrdiff_t(row) * out.Width);
    }
    return out;
}

} // namespace engine
