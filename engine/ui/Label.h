#pragma once

#include "engine/ui/TextGraphic.h"

namespace engine {

// A plain text label: the text is shown as it stands (line breaks at '\n').
class Label : public TextGraphic {
protected:
    TextLayoutResult LayoutAt(float pixelSize, float wrapWidth, const std::string& language, bool wordsAlone) override;
    const char* KindName() const override;
};

} // namespace engine
