#include "engine/render/text/Font.h"

#include "engine/core/Log.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

struct Font::Impl {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    float emScale = 0.0f; // scale for an em size of one pixel
};

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                      int faceIndex)
{
    if (!bytes || bytes->empty()) {
        Log::Warning("Font: no data for " + name);
        return nullptr;
    }
    const unsigned char* data = bytes->data();
    // stb_truetype trusts the offsets it reads, so check the collection index and the face's
    // table directory fits before handing it over.
    const int faces = stbtt_GetNumberOfFonts(data);
    if (faceIndex < 0 || (faces > 0 && faceIndex >= faces) || (faces <= 0 && faceIndex != 0)) {
        Log::Warning("Font: " + name + " has no face " + std::to_string(faceIndex));
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(data, faceIndex);
    if (offset < 0 || std::size_t(offset) + 12 > bytes->size()) {
        Log::Warning("Font: " + name + " is not a font file");
        return nullptr;
    }
    const std::size_t tables = (std::size_t(data[offset + 4]) << 8) | data[offset + 5];
    if (std::size_t(offset) + 12 + tables * 16 > bytes->size()) {
        Log::Warning("Font: " + name + " is truncated");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl = std::make_unique<Impl>();
    font->_impl->bytes = std::move(bytes);
    if (!stbtt_InitFont(&font->_impl->info, font->_impl->bytes->data(), offset)) {
        Log::Warning("Font: " + name + " is not a font file");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->_impl->info, &font->_impl->ascent, &font->_impl->descent, &font->_impl->lineGap);
    font->_impl->emScale = stbtt_ScaleForMappingEmToPixels(&font->_impl->info, 1.0f);
    font->_name = faces > 1 ? name + "#" + std::to_string(faceIndex) : std::move(name);
    font->_faceIndex = faceIndex;
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Font: cannot read " + path);
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return FromBytes(std::move(name), std::move(bytes), faceIndex);
}

int Font::GlyphIndex(char32_t codePoint) const
{
    if (codePoint > 0x10FFFF) return 0;
    return stbtt_FindGlyphIndex(&_impl->info, int(codePoint));
}

FontMetrics Font::Metrics(float pixelSize) const
{
    const float s = _impl->emScale * pixelSize;
    return {float(_impl->ascent) * s, float(-_impl->descent) * s, float(_impl->lineGap) * s};
}

float Font::Advance(int glyph, float pixelSize) const
{
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, glyph, &advance, &bearing);
    return float(advance) * _impl->emScale * pixelSize;
}

float Font::Kerning(int leftGlyph, int rightGlyph, float pixelSize) const
{
    if (leftGlyph == 0 || rightGlyph == 0) return 0.0f;
    return float(stbtt_GetGlyphKernAdvance(&_impl->info, leftGlyph, rightGlyph)) * _impl->emScale * pixelSize;
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const
{
    GlyphBitmap out;
    const float s = _impl->emScale * pixelSize;
    if (stbtt_IsGlyphEmpty(&_impl->info, glyph)) return out;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_impl->info, glyph, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A broken outline can claim an enormous box; nothing legitimate is larger than a few ems.
    if (w <= 0 || h <= 0 || w > int(pixelSize * 4 + 8) || h > int(pixelSize * 4 + 8)) return out;
    out.Width = w;
    out.Height = h;
    out.Left = x0;
    out.Top = -y0;
    out.Coverage.assign(std::size_t(w) * std::size_t(h), 0);
    stbtt_MakeGlyphBitmap(&_impl->info, out.Coverage.data(), w, h, w, s, s, glyph);
    return out;
}

} // namespace engine
