/*
 * Lays out a label's text: its own settings and the given size, wrap width and language form one
 * style, used whether or not the words are split first.
 */
#include "engine/ui/Label.h"

namespace engine {

const char* Label::KindName() const { return "Label"; }

TextLayoutResult Label::LayoutAt(float pixelSize, float wrapWidth, const std::string& language, bool wordsAlone)
{
    TextStyle style;
    style.FontSize = pixelSize;
    style.Bold = Bold();
    style.Alignment = Alignment();
    style.WrapWidth = wrapWidth;
    style.LineSpacing = LineSpacing();
    style.Language = language;
    return TextLayout::Layout(wordsAlone ? OneWordPerLine(Text(), language) : Text(), style);
}

} // namespace engine
