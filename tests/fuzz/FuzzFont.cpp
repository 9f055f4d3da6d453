// Fuzz entry for the font reader: load the bytes as the first face of a font file, then ask
// for metrics, glyphs, advances and kerning of a few characters and render them at two sizes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/text/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    const auto font = engine::Font::FromBytes("fuzz", bytes, 0);
    if (font) {
        float sum = font->Metrics(16.0f).LineHeight();
        int previous = 0;
        for (char32_t c : {U'A', U'g', U' ', U'\u00e9', U'\u4e00', U'\u0628'}) {
            const int glyph = font->GlyphIndex(c);
            sum += font->Advance(glyph, 16.0f) + font->Kerning(previous, glyph, 16.0f);
            for (float pixels : {12.0f, 48.0f}) {
                const engine::GlyphBitmap bitmap = font->Rasterize(glyph, pixels);
                // A bitmap holds exactly its pixels.
                if (bitmap.Width < 0 || bitmap.Height < 0 ||
                    bitmap.Coverage.size() != std::size_t(bitmap.Width) * std::size_t(bitmap.Height)) {
                    __builtin_trap();
                }
                for (std::uint8_t v : bitmap.Coverage) sum += v;
            }
            previous = glyph;
        }
        (void)sum;
    }
    engine::Log::Reset();
    return 0;
}
