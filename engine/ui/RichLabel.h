#pragma once

#include "engine/ui/TextGraphic.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A run of rich text with one look.
struct RichTextRun {
    std::string Text;
    bool Bold = false;
    std::optional<Color> RunColor;
    // Size relative to the label's font size (a <size=N> tag gives N divided by the font size).
    float SizeFactor = 1.0f;
};

// A label whose text may carry tags: <b>...</b> for bold, <color=#rrggbb> or <color=#rrggbbaa>
// (closed by </color>), and <size=N>...</size> with N in canvas units. Tags nest; anything that
// is not a well-formed tag of these kinds is shown as text.
class RichLabel : public TextGraphic {
public:
    // The runs of a tagged text, and the text without tags.
    static std::vector<RichTextRun> Parse(const std::string& tagged, float baseFontSize);
    static std::string StripTags(const std::string& tagged);

protected:
    TextLayoutResult LayoutAt(float pixelSize, float wrapWidth, const std::string& language, bool wordsAlone) override;
    const char* KindName() const override;
    // A run with a colour tag shows that colour (faded by the label's alpha); the rest takes the
    // label's colour.
    Color GlyphTint(const GlyphQuad& glyph) const override;

private:
    // Byte ranges (in the text without tags) of the runs that carry a colour, for the text below.
    mutable std::string _rangesFor;
    mutable std::vector<std::pair<std::size_t, std::size_t>> _colouredRanges;
};

} // namespace engine
