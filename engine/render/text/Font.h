#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A glyph's coverage bitmap (one byte per pixel, rows top first) and where it sits relative
// to the pen on the baseline: Left pixels right of the pen, Top pixels above the baseline.
struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    std::vector<std::uint8_t> Coverage;
};

// Vertical metrics of a face at one size, in pixels: ascent above the baseline (positive),
// descent below it (positive), and the face's extra gap between lines.
struct FontMetrics {
    float Ascent = 0.0f;
    float Descent = 0.0f;
    float LineGap = 0.0f;
    float LineHeight() const { return Ascent + Descent + LineGap; }
};

// One face of a TrueType/OpenType file (a collection .ttc holds several faces), read with
// FreeType: glyph lookup, metrics, advances, kerning and rasterising. Sizes are em sizes
// in pixels, so faces of different scripts set at one size look alike. The file bytes are
// shared between the faces of one collection.
class Font {
public:
    // Null with a warning naming the font when the bytes hold no such face or are damaged
    // (cut short, a table outside the file).
    static std::shared_ptr<Font> FromBytes(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           int faceIndex = 0);
    // Reads the file; null with a warning when it is missing or not a font.
    static std::shared_ptr<Font> FromFile(const std::string& path, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // "NotoSans-Regular" or "NotoSansCJK-Regular#2" for a face of a collection.
    const std::string& Name() const { return _name; }
    int FaceIndex() const { return _faceIndex; }

    // 0 when the face has no glyph for the code point (0 is the face's "missing" glyph).
    int GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

    FontMetrics Metrics(float pixelSize) const;
    float Advance(int glyph, float pixelSize) const;
    // Extra horizontal adjustment between two characters set in this face (usually
    // negative), from the face's positioning tables.
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    // Empty bitmap (zero size) for blank glyphs such as the space.
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    int _faceIndex = 0;
};

} // namespace engine
