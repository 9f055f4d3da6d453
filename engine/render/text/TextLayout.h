#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DrawList;
class FontLibrary;
class Texture;

enum class TextAlignment { Left, Center, Right };

// How a text is set: em size in pixels, colour, weight, horizontal alignment, the width at
// which lines break (0 = only at '\n'), line spacing as a multiple of the font's line height,
// and the language code that picks the faces (see FontLibrary::Chain).
struct TextStyle {
    float FontSize = 32.0f;
    Color TextColor = Color::White();
    bool Bold = false;
    TextAlignment Alignment = TextAlignment::Left;
    float WrapWidth = 0.0f;
    float LineSpacing = 1.0f;
    std::string Language = "en";
};

// One glyph to draw. Position and size are in pixels relative to the top-left corner of the
// text block, x right and y up (so glyphs lie at y <= 0); Position is the quad's top-left.
struct GlyphQuad {
    const Texture* Page = nullptr;
    SpriteUv Uv;
    Vector2 Position;
    Vector2 Size;
    int Line = 0;
    // Byte offset of the glyph's code point in the UTF-8 text (for rich text colouring).
    std::size_t ByteOffset = 0;
    Color GlyphColor = Color::White();
};

struct TextLine {
    std::size_t FirstGlyph = 0; // index into TextLayoutResult::Glyphs
    std::size_t GlyphCount = 0;
    float Width = 0.0f;         // advance width of the line without trailing spaces
    float Offset = 0.0f;        // x where the line starts after alignment
    float Baseline = 0.0f;      // y of the baseline (negative: below the block's top)
};

// A laid-out text: its glyph quads, its lines and its size. Size.x is the widest line,
// Size.y the height of all lines; alignment places lines inside the wrap width when there is
// one, else inside the widest line.
struct TextLayoutResult {
    std::vector<GlyphQuad> Glyphs;
    std::vector<TextLine> Lines;
    Vector2 Size;
    float LineHeight = 0.0f;
    float Ascent = 0.0f;
    // The width lines were aligned in (wrap width, or Size.x).
    float BoxWidth = 0.0f;
};

// Lays out UTF-8 text: decodes it (invalid bytes become U+FFFD), finds each glyph through the
// font library's chain for the language, applies advances and kerning, breaks lines at '\n'
// and, with a wrap width, where the line breaking rules allow (see LineBreak), or inside a word
// too long for one line, then aligns the lines.
class TextLayout {
public:
    // Uses FontLibrary::Shared().
    static TextLayoutResult Layout(const std::string& utf8, const TextStyle& style);
    static TextLayoutResult Layout(const std::string& utf8, const TextStyle& style, FontLibrary& fonts);
    // Only the size (still rasterises glyphs into the atlas, which later drawing reuses).
    static Vector2 Measure(const std::string& utf8, const TextStyle& style);

    // Decodes UTF-8; each malformed sequence gives one U+FFFD.
    static std::vector<std::pair<char32_t, std::size_t>> DecodeUtf8(const std::string& utf8);
};

// Appends the laid-out glyphs as screen quads (shader TEXT) with the block's top-left corner
// at origin (screen pixels, bottom-left origin); each glyph's colour is multiplied by tint.
void AppendTextQuads(DrawList& list, const TextLayoutResult& text, Vector2 origin, Color tint,
                     std::optional<Rect> clip = std::nullopt, int sortingOrder = 0,
                     const std::string* source = nullptr);
void AppendTextQuads(DrawList& list, const TextLayoutResult& text, Vector2 origin, Color tint,
                     std::optional<Rect> clip, int sortingOrder, const std::string* source, FontLibrary& fonts);

} // namespace engine
