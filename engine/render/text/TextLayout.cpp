/*
 * Turns UTF-8 text into positioned glyph quads, and those into draw quads for the screen. Layout()
 * works in two passes: the first decodes code points and fills lines of entries with pen
 * positions, moving the tail of a line down when it overflows; the second aligns the lines and
 * fetches each glyph's rectangle from the atlas. The passes are apart because alignment without a
 * wrap width needs the widest line first. The quads point to pages of the font library's atlas.
 */
#include "engine/render/text/TextLayout.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/LineBreak.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

using LineBreak::IsSpace;
using LineBreak::LastBreak;
using LineBreak::LineWidth;

// A glyph waiting for its line to be complete. x counts from the start of the line, before
// alignment, and the LineBreak templates read cp, x, advance and breakBefore by name.
struct Entry {
    char32_t cp = 0;
    const Font* font = nullptr;
    int glyph = 0;
    float x = 0.0f;
    float advance = 0.0f;
    std::size_t byteOffset = 0;
    bool breakBefore = false;
};

struct PendingLine {
    std::vector<Entry> entries;
};

} // namespace

std::vector<std::pair<char32_t, std::size_t>> TextLayout::DecodeUtf8(const std::string& utf8)
{
    std::vector<std::pair<char32_t, std::size_t>> out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        const unsigned char c = s[i];
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (c < 0x80) { out.emplace_back(c, start); ++i; continue; }
        if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1F; minimum = 0x80; }
        else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0F; minimum = 0x800; }
        else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07; minimum = 0x10000; }
        else { out.emplace_back(REPLACEMENT, start); ++i; continue; }
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC. The loop stops at the end of the text or at a byte that is no continuation,
        // leaving k as the number of bytes that belong together.
        int k = 1;
        for (; k < length && i + std::size_t(k) < n; ++k) {
            const unsigned char cc = s[i + std::size_t(k)];
            if ((cc & 0xC0) != 0x80) break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (k < length) {
            // Truncated sequence: one replacement for the bytes read, resume at the next lead byte.
            out.emplace_back(REPLACEMENT, start);
            // k is at least 1, so the outer loop always advances, and the byte that broke the
            // sequence is read again as a lead: E2 41 gives U+FFFD and then 'A'.
            i += std::size_t(k);
            continue;
        }
        i += std::size_t(length);
        // The minimum rejects overlong forms: C1 81 would decode to 0x41, below 0x80. Surrogates
        // and values past the Unicode range are replaced too, while the offset still names the
        // first byte.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
        out.emplace_back(cp, start);
    }
    return out;
}

TextLayoutResult TextLayout::Layout(const std::string& utf8, const TextStyle& style)
{
    return Layout(utf8, style, FontLibrary::Shared());
}

Vector2 TextLayout::Measure(const std::string& utf8, const TextStyle& style) { return Layout(utf8, style).Size; }

TextLayoutResult TextLayout::Layout(const std::string& utf8, const TextStyle& style, FontLibrary& fonts)
{
    TextLayoutResult result;
    const float size = std::isfinite(style.FontSize) ? std::clamp(style.FontSize, 0.0f, 4096.0f) : 0.0f;
    std::vector<const Font*> chain = fonts.Chain(style.Language, style.Bold);
    if (utf8.empty() || chain.empty() || size <= 0.0f) return result;

    const FontMetrics metrics = chain.front()->Metrics(size);
    const float spacing = std::isfinite(style.LineSpacing) ? std::max(style.LineSpacing, 0.0f) : 1.0f;
    const float lineHeight = metrics.LineHeight() * spacing;
    const float wrap = std::isfinite(style.WrapWidth) ? std::max(style.WrapWidth, 0.0f) : 0.0f;
    result.LineHeight = lineHeight;
    result.Ascent = metrics.Ascent;

    std::vector<PendingLine> lines(1);
    auto resolve = [&](char32_t cp) -> std::pair<const Font*, int> {
        const ResolvedGlyph found = fonts.Resolve(cp, chain, style.Language, style.Bold);
        return {found.FontFace, found.Glyph};
    };

    const auto decoded = DecodeUtf8(utf8);
    std::vector<bool> breaks;
    if (wrap > 0.0f) {
        std::vector<char32_t> codePoints;
        codePoints.reserve(decoded.size());
        // Control characters stay in this list so that breaks[i] lines up with decoded[i] in the
        // loop below.
        for (const auto& [cp, offset] : decoded) codePoints.push_back(cp);
        breaks = LineBreak::BreaksBefore(codePoints, style.Language);
    }
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char32_t cp = decoded[i].first;
        const std::size_t offset = decoded[i].second;
        if (cp == U'\r') {
            if (i + 1 < decoded.size() && decoded[i + 1].first == U'\n') continue;
            cp = U'\n';
        }
        if (cp == U'\n') {
            lines.emplace_back();
            continue;
        }
        if (cp == U'\t') cp = U' ';
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue; // other control characters draw nothing

        auto [font, glyph] = resolve(cp);
        std::vector<Entry>& line = lines.back().entries;
        float x = 0.0f;
        if (!line.empty()) {
            x = line.back().x + line.back().advance;
            // Kerning is looked up within one face, so none is applied where the fallback chain
            // switches fonts.
            if (line.back().font == font) x += font->Kerning(line.back().cp, cp, size);
        }
        Entry entry{cp, font, glyph, x, font->Advance(glyph, size), offset, !breaks.empty() && breaks[i]};

        // Spaces may hang past the wrap width, since a line's width ignores them at its end. The
        // LineWidth() test demands something visible on the line, so a single glyph wider than the
        // wrap width stays where it is instead of leaving an empty line behind.
        if (wrap > 0.0f && !IsSpace(cp) && x + entry.advance > wrap && LineWidth(line) > 0.0f) {
            std::size_t at = LastBreak(line, entry);
            // A word longer than the line breaks where it overflows.
            if (at == 0) at = line.size();
            std::vector<Entry> moved(line.begin() + std::ptrdiff_t(at), line.end());
            line.erase(line.begin() + std::ptrdiff_t(at), line.end());
            lines.emplace_back();
            std::vector<Entry>& next = lines.back().entries;
            // Moved entries are rebased to start at 0: if the first one stood at 120, an entry at
            // 135 goes to 15.
            float shift = moved.empty() ? 0.0f : moved.front().x;
            for (Entry& e : moved) {
                e.x -= shift;
                next.push_back(e);
            }
            // The x computed above belonged to the old line, so it is worked out again from the
            // new neighbour; a glyph that opens the line starts at 0 without kerning.
            entry.x = next.empty() ? 0.0f : next.back().x + next.back().advance;
            if (!next.empty() && next.back().font == font) entry.x += font->Kerning(next.back().cp, cp, size);
        }
        lines.back().entries.push_back(entry);
    }

    // Glyph rectangles come from the atlas at the rounded size, scaled to the exact one.
    GlyphAtlas& atlas = fonts.Atlas();
    // Must round and clamp as GlyphAtlas::Get() does, otherwise k scales by the wrong ratio. Size
    // 300 is rasterised at 256 and drawn with k about 1.17; size 20.4 uses 20 and k 1.02.
    const int rasterSize = std::clamp(int(std::lround(size)), GlyphAtlas::MIN_PIXEL_SIZE, GlyphAtlas::MAX_PIXEL_SIZE);
    const float k = size / float(rasterSize);

    float widest = 0.0f;
    for (const PendingLine& l : lines) widest = std::max(widest, LineWidth(l.entries));
    result.Size.x = widest;
    result.BoxWidth = wrap > 0.0f ? wrap : widest;
    // Line spacing counts only between baselines: three lines with a line height of 40, ascent 30
    // and descent 8 are 2 * 40 + 38 = 118 high.
    result.Size.y = float(lines.size() - 1) * lineHeight + metrics.Ascent + metrics.Descent;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::vector<Entry>& entries = lines[li].entries;
        TextLine line;
        line.FirstGlyph = result.Glyphs.size();
        line.Width = LineWidth(entries);
        line.Baseline = -(metrics.Ascent + float(li) * lineHeight);
        switch (style.Alignment) {
        case TextAlignment::Left: line.Offset = 0.0f; break;
        case TextAlignment::Center: line.Offset = (result.BoxWidth - line.Width) * 0.5f; break;
        case TextAlignment::Right: line.Offset = result.BoxWidth - line.Width; break;
        }
        for (const Entry& e : entries) {
            const AtlasGlyph& g = atlas.Get(*e.font, e.glyph, float(rasterSize));
            if (!g.Page) continue;
            GlyphQuad q;
            q.Page = g.Page;
            q.Uv = g.Uv;
            q.Position = {line.Offset + e.x + g.Left * k, line.Baseline + g.Top * k};
            q.Size = {g.Width * k, g.Height * k};
            q.Line = int(li);
            q.ByteOffset = e.byteOffset;
            q.GlyphColor = style.TextColor;
            result.Glyphs.push_back(q);
        }
        line.GlyphCount = result.Glyphs.size() - line.FirstGlyph;
        result.Lines.push_back(line);
    }
    atlas.Flush();
    return result;
}

void AppendTextQuads(DrawList& list, const TextLayoutResult& text, Vector2 origin, Color tint, std::optional<Rect> clip,
                     int sortingOrder, const std::string* source)
{
    AppendTextQuads(list, text, origin, tint, clip, sortingOrder, source, FontLibrary::Shared());
}

void AppendTextQuads(DrawList& list, const TextLayoutResult& text, Vector2 origin, Color tint, std::optional<Rect> clip,
                     int sortingOrder, const std::string* source, FontLibrary& fonts)
{
    const Material* material = fonts.TextMaterial().get();
    for (const GlyphQuad& g : text.Glyphs) {
        if (!g.Page) continue;
        // Whole pixels keep glyphs as sharp as they were rasterised.
        const float x0 = std::round(origin.x + g.Position.x);
        const float y1 = std::round(origin.y + g.Position.y);
        // The far edges are added to the rounded corner instead of being rounded themselves, so
        // the quad keeps its exact size wherever the text stands.
        const float x1 = x0 + g.Size.x;
        const float y0 = y1 - g.Size.y;
        DrawQuad q;
        q.Space = DrawSpace::Screen;
        q.Mat = material;
        q.MainTexture = g.Page;
        q.Corners = {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}};
        q.Uv = g.Uv;
        q.Tint = g.GlyphColor * tint;
        q.SortingOrder = sortingOrder;
        q.ScreenClip = clip;
        q.Source = source;
        list.Quads.push_back(q);
    }
}

} // namespace engine
