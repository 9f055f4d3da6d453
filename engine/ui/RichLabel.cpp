/*
 * Splits tagged text into runs of one look and lays those runs out as positioned glyph quads.
 * Parse is the common base: LayoutAt, GlyphTint and StripTags all go through it, so they agree on
 * what counts as a tag. LayoutAt takes the runs to code points, then to lines of entries with x
 * positions, then to quads with one baseline per line. Byte offsets count in the text without
 * tags, and they are what lets GlyphTint match a quad to the run it came from.
 */
#include "engine/ui/RichLabel.h"

#include "engine/render/text/Font.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/LineBreak.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

using LineBreak::IsSpace;
using LineBreak::LastBreak;
using LineBreak::LineWidth;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(std::string_view text, Color& out)
{
    // Seven characters carry three channels and nine carry four. With seven, the loop stops after
    // i = 2 and alpha keeps its initial 1.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]);
        const int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The number must fill the whole text, so "20px" fails and its tag ends up shown as text.
// from_chars also accepts "inf" and "nan", hence the finite check. The result is written on
// success alone.
bool ParseSize(std::string_view text, float& out)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(value) || value <= 0.0f || value > 2048.0f) return false;
    out = value;
    return true;
}

// One character placed on a line, before it becomes a quad. x runs from the start of the line,
// byteOffset counts in the text without tags, and breakBefore says a line may be broken in front
// of it.
struct Entry {
    char32_t cp = 0;
    const Font* font = nullptr;
    int glyph = 0;
    float size = 0.0f;
    float x = 0.0f;
    float advance = 0.0f;
    std::optional<Color> color;
    std::size_t byteOffset = 0;
    bool breakBefore = false;
};

} // namespace

const char* RichLabel::KindName() const { return "RichLabel"; }

Color RichLabel::GlyphTint(const GlyphQuad& glyph) const
{
    // The ranges are rebuilt when the text changes. The font size is no part of the key, since it
    // affects a run's SizeFactor and not its extent or colour.
    if (_rangesFor != Text()) {
        _rangesFor = Text();
        _colouredRanges.clear();
        std::size_t offset = 0;
        for (const RichTextRun& run : Parse(Text(), FontSize())) {
            // Ranges are half-open: "ab<color=#ff0000>cd</color>e" gives the runs "ab", "cd" and
            // "e", and the one range 2 to 4.
            if (run.RunColor) _colouredRanges.emplace_back(offset, offset + run.Text.size());
            offset += run.Text.size();
        }
    }
    for (const auto& [begin, end] : _colouredRanges) {
        if (glyph.ByteOffset >= begin && glyph.ByteOffset < end) {
            Color c = glyph.GlyphColor;
            // The tag's colour replaces the label's, but the label's alpha still applies, so
            // fading the label fades coloured runs too.
            c.a *= GetColor().a;
            return c;
        }
    }
    return glyph.GlyphColor * GetColor();
}

std::vector<RichTextRun> RichLabel::Parse(const std::string& tagged, float baseFontSize)
{
    std::vector<RichTextRun> runs;
    // Each kind of tag has its own state, so kinds may close in any order: in
    // "<b><size=20>x</b>y</size>" x is bold at 20 and y is plain at 20.
    int boldDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string buffer;
    // Closes the run collected so far with the look in force now, so it has to run before a tag
    // changes that look. Adjacent tags leave the buffer empty and yield no run.
    auto flush = [&] {
        if (buffer.empty()) return;
        RichTextRun run;
        run.Text = std::move(buffer);
        run.Bold = boldDepth > 0;
        if (!colors.empty()) run.RunColor = colors.back();
        // Size 30 on a base of 20 gives 1.5. A base of zero or less leaves the factor at 1.
        if (!sizes.empty() && baseFontSize > 0.0f) run.SizeFactor = sizes.back() / baseFontSize;
        runs.push_back(std::move(run));
        // A moved-from string has unspecified contents, so it is emptied before it collects the
        // next run.
        buffer.clear();
    };
    std::size_t i = 0;
    while (i < tagged.size()) {
        if (tagged[i] == '<') {
            const std::size_t close = tagged.find('>', i + 1);
            if (close != std::string::npos) {
                const std::string_view tag(tagged.data() + i + 1, close - i - 1);
                bool known = true;
                Color color;
                float size = 0.0f;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), color)) {
                    flush();
                    colors.push_back(color);
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else if (tag.starts_with("size=") && ParseSize(tag.substr(5), size)) {
                    flush();
                    sizes.push_back(size);
                } else if (tag == "/size" && !sizes.empty()) {
                    flush();
                    sizes.pop_back();
                } else {
                    // A closing tag with nothing open also lands here and stays visible.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After an unknown tag just the "<" is taken as text and scanning resumes behind it, so in
        // "<x<b>" the inner "<b>" is still recognised.
        buffer += tagged[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichLabel::StripTags(const std::string& tagged)
{
    std::string out;
    for (const RichTextRun& run : Parse(tagged, 1.0f)) out += run.Text;
    return out;
}

TextLayoutResult RichLabel::LayoutAt(float pixelSize, float wrapWidth, const std::string& language, bool wordsAlone)
{
    TextLayoutResult result;
    FontLibrary& fonts = FontLibrary::Shared();
    const std::vector<const Font*> baseChain = fonts.Chain(language, Bold());
    // Written as a negated comparison so that a NaN size is turned away as well.
    if (Text().empty() || baseChain.empty() || !(pixelSize > 0.0f)) return result;
    const float spacing = std::isfinite(LineSpacing()) ? std::max(LineSpacing(), 0.0f) : 1.0f;
    // Zero stands for no wrapping from here on.
    const float wrap = std::isfinite(wrapWidth) ? std::max(wrapWidth, 0.0f) : 0.0f;

    // Line breaks depend on the characters on both sides, so they are found over the whole
    // text, across the runs' boundaries.
    std::vector<RichTextRun> runs = Parse(Text(), FontSize());
    std::vector<std::vector<std::pair<char32_t, std::size_t>>> decodedRuns;
    std::vector<char32_t> codePoints;
    for (const RichTextRun& run : runs) {
        decodedRuns.push_back(TextLayout::DecodeUtf8(run.Text));
        for (const auto& [cp, offset] : decodedRuns.back()) codePoints.push_back(cp);
    }
    const std::vector<bool> breaks =
        wrap > 0.0f || wordsAlone ? LineBreak::BreaksBefore(codePoints, language) : std::vector<bool>();

    std::vector<std::vector<Entry>> lines(1);
    std::size_t runOffset = 0;
    std::size_t codePointIndex = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const RichTextRun& run = runs[r];
        const auto& decoded = decodedRuns[r];
        const std::size_t runStart = codePointIndex;
        // Counted for the whole run up front: characters skipped in the loop below still hold a
        // place in breaks, which is indexed by runStart + i.
        codePointIndex += decoded.size();
        std::vector<const Font*> chain = fonts.Chain(language, Bold() || run.Bold);
        if (chain.empty()) continue;
        const float size = std::clamp(pixelSize * run.SizeFactor, 1.0f, 4096.0f);
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            char32_t cp = decoded[i].first;
            if (cp == U'\r') {
                // Within a run "\r\n" makes one line break, and a lone "\r" counts as "\n".
                if (i + 1 < decoded.size() && decoded[i + 1].first == U'\n') continue;
                cp = U'\n';
            }
            if (cp == U'\n') {
                lines.emplace_back();
                continue;
            }
            if (cp == U'\t') cp = U' ';
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
            const bool breakBefore = !breaks.empty() && breaks[runStart + i];
            // Every unbreakable piece on a line of its own, spaces left out (see OneWordPerLine).
            if (wordsAlone) {
                if (IsSpace(cp)) continue;
                if (breakBefore && !lines.back().empty()) lines.emplace_back();
            }
            const ResolvedGlyph found = fonts.Resolve(cp, chain, language, Bold() || run.Bold);
            const Font* font = found.FontFace;
            const int glyph = found.Glyph;
            std::vector<Entry>* line = &lines.back();
            // The x for the current character at the end of a line. Kerning applies just between
            // neighbours of the same font and size.
            auto place = [&](std::vector<Entry>& into) {
                if (into.empty()) return 0.0f;
                const Entry& prev = into.back();
                float x = prev.x + prev.advance;
                if (prev.font == font && prev.size == size) x += font->Kerning(prev.cp, cp, size);
                return x;
            };
            Entry entry{cp, font, glyph, size, place(*line), font->Advance(glyph, size), run.RunColor,
                        runOffset + decoded[i].second, breakBefore};
            // A space may hang over the edge without wrapping. A line of zero width is not broken,
            // so a character wider than the wrap width is placed there instead of leaving an empty
            // line above it.
            if (wrap > 0.0f && !IsSpace(cp) && entry.x + entry.advance > wrap && LineWidth(*line) > 0.0f) {
                std::size_t at = LastBreak(*line, entry);
                // With no break opportunity the line stays whole and the new character alone moves
                // down.
                if (at == 0) at = line->size();
                std::vector<Entry> moved(line->begin() + std::ptrdiff_t(at), line->end());
                line->erase(line->begin() + std::ptrdiff_t(at), line->end());
                lines.emplace_back();
                // Adding a line can reallocate the vector, so the pointer is taken again.
                line = &lines.back();
                // The moved tail restarts at zero: entries at 80 and 90 go to 0 and 10, and the
                // new character is then placed after them.
                const float shift = moved.empty() ? 0.0f : moved.front().x;
                for (Entry& e : moved) {
                    e.x -= shift;
                    line->push_back(e);
                }
                entry.x = place(*line);
            }
            line->push_back(entry);
        }
        runOffset += run.Text.size();
    }

    GlyphAtlas& atlas = fonts.Atlas();
    const FontMetrics base = baseChain.front()->Metrics(pixelSize);
    result.Ascent = base.Ascent;
    result.LineHeight = base.LineHeight() * spacing;
    float widest = 0.0f;
    for (const auto& l : lines) widest = std::max(widest, LineWidth(l));
    result.Size.x = widest;
    result.BoxWidth = wrap > 0.0f ? wrap : widest;

    // Each line is as tall as its largest run; an empty line takes the label's own size.
    float baseline = 0.0f;
    float lastDescent = base.Descent;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::vector<Entry>& entries = lines[li];
        float ascent = entries.empty() ? base.Ascent : 0.0f;
        float descent = entries.empty() ? base.Descent : 0.0f;
        float height = entries.empty() ? base.LineHeight() * spacing : 0.0f;
        for (const Entry& e : entries) {
            const FontMetrics m = e.font->Metrics(e.size);
            ascent = std::max(ascent, m.Ascent);
            descent = std::max(descent, m.Descent);
            height = std::max(height, m.LineHeight() * spacing);
        }
        // y grows upwards and the top of the text is 0. Two lines with ascent 16 and height 20 get
        // baselines -16 and -36; a last descent of 4 then makes the total height 40.
        baseline = li == 0 ? -ascent : baseline - height;
        lastDescent = descent;

        TextLine line;
        line.FirstGlyph = result.Glyphs.size();
        line.Width = LineWidth(entries);
        line.Baseline = baseline;
        switch (Alignment()) {
        case TextAlignment::Left: line.Offset = 0.0f; break;
        // Centred in the box, not against the widest line: a line of 120 in a box of 200 starts at
        // 40.
        case TextAlignment::Center: line.Offset = (result.BoxWidth - line.Width) * 0.5f; break;
        case TextAlignment::Right: line.Offset = result.BoxWidth - line.Width; break;
        }
        for (const Entry& e : entries) {
            // Glyphs are rasterised at a whole pixel size within the atlas limits and scaled by k
            // to the exact size, e.g. 20.4 uses raster 20 and k = 1.02.
            const int raster = std::clamp(int(std::lround(e.size)), GlyphAtlas::MIN_PIXEL_SIZE, GlyphAtlas::MAX_PIXEL_SIZE);
            const float k = e.size / float(raster);
            const AtlasGlyph& g = atlas.Get(*e.font, e.glyph, float(raster));
            // No quad is added without a page, but the glyph's advance is already part of the x of
            // the entries after it.
            if (!g.Page) continue;
            GlyphQuad q;
            q.Page = g.Page;
            q.Uv = g.Uv;
            q.Position = {line.Offset + e.x + g.Left * k, baseline + g.Top * k};
            q.Size = {g.Width * k, g.Height * k};
            q.Line = int(li);
            q.ByteOffset = e.byteOffset;
            // White is neutral: GlyphTint multiplies it by the label's colour.
            q.GlyphColor = e.color.value_or(Color::White());
            result.Glyphs.push_back(q);
        }
        // Counts quads, not characters, so FirstGlyph and GlyphCount index straight into
        // result.Glyphs.
        line.GlyphCount = result.Glyphs.size() - line.FirstGlyph;
        result.Lines.push_back(line);
    }
    result.Size.y = -baseline + lastDescent;
    atlas.Flush();
    return result;
}

} // namespace engine
