#pragma once

#include "engine/render/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class VerticalAlignment { Top, Middle, Bottom };

// The common part of the plain and rich text labels: the text, its size in canvas units,
// alignment inside the rectangle, wrapping at the rectangle's width, and shrinking to fit. With
// AutoShrink (on by default) a text that does not fit the rectangle at FontSize is set at the
// largest whole size, down to MinFontSize, at which it fits, so a translation that runs long never
// spills out of its button or panel. Text is laid out at the canvas's pixel scale so glyphs are
// rasterised sharp, then drawn through the object's transform (scale tweens shrink it smoothly).
// The language picks the fonts (the CJK face differs by language); empty uses the interface
// system's language.
class TextGraphic : public Graphic {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text);

    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    float MinFontSize() const { return _minFontSize; }
    void SetMinFontSize(float size);
    bool AutoShrink() const { return _autoShrink; }
    void SetAutoShrink(bool shrink);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment);
    engine::VerticalAlignment VerticalAlign() const { return _verticalAlignment; }
    void SetVerticalAlign(engine::VerticalAlignment alignment);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    bool Bold() const { return _bold; }
    void SetBold(bool bold);
    const std::string& Language() const { return _language; }
    void SetLanguage(std::string language);
    // The language used: the own one, else the interface system's.
    std::string EffectiveLanguage() const;

    // The size the text is set at after shrinking, in canvas units.
    float AppliedFontSize();
    // The laid-out text's size in canvas units.
    Vector2 TextSize();
    // True when the text does not fit even at the smallest size (or shrinking is off).
    bool Overflows();

    // Lays the text out again if anything it depends on changed (text, settings, rectangle
    // size, canvas scale, language).
    void Refresh();

    void Populate(UiDrawContext& context) override;

protected:
    TextGraphic();
    // Lays the text out at a pixel size with lines broken at the width (0: no wrapping).
    // With wordsAlone every unbreakable piece (a word, or one Chinese or Japanese character) goes on its own line,
    // which measures the widest word.
    virtual TextLayoutResult LayoutAt(float pixelSize, float wrapWidth, const std::string& language,
                                      bool wordsAlone) = 0;
    // The colour of one drawn glyph: by default the glyph's own colour times the label's.
    virtual Color GlyphTint(const GlyphQuad& glyph) const { return glyph.GlyphColor * GetColor(); }
    // The name warnings begin with.
    virtual const char* KindName() const = 0;
    // Spaces become line breaks, and so does every other place where a line may break (see
    // LineBreak), such as between two Chinese characters.
    static std::string OneWordPerLine(const std::string& utf8, const std::string& language);
    void MarkDirty() { _dirty = true; }

private:
    // Sets _layout and _appliedSize: the full size when the text fits the rectangle (pixels),
    // else the largest size that does, down to the smallest allowed.
    void Fit(Vector2 sizePx, float wrapPx, const std::string& language);
    // Narrows the wrap width of a text of several lines where that evens out their lengths.
    void BalanceLines(float wrapPx, const std::string& language);

    std::string _text;
    float _fontSize = 48.0f;
    float _minFontSize = 12.0f;
    bool _autoShrink = true;
    bool _wrap = true;
    TextAlignment _alignment = TextAlignment::Center;
    engine::VerticalAlignment _verticalAlignment = engine::VerticalAlignment::Middle;
    float _lineSpacing = 1.0f;
    bool _bold = false;
    std::string _language;

    // The last layout and what it was made from.
    TextLayoutResult _layout;
    float _layoutScale = 0.0f;
    float _appliedSize = 0.0f;
    bool _overflows = false;
    bool _dirty = true;
    Vector2 _laidOutRectSize{-1.0f, -1.0f};
    std::string _laidOutLanguage;
    bool _warnedOverflow = false;
};

} // namespace engine
