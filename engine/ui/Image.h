#pragma once

#include "engine/ui/Graphic.h"

#include "engine/render/Sprite.h"

#include <optional>
#include <string>

namespace engine {

class Sprite;

// Border widths of a 9-slice image, in sprite pixels: the corners keep their size and the edges
// and centre stretch, so one rounded panel sprite serves panels of any size.
struct SliceBorder {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
};

// A picture filling its rectangle: a sprite (or a flat colour when it has none), tinted by the
// colour. Preserve aspect fits the sprite inside the rectangle without stretching; a slice
// border draws it as a 9-slice panel whose corners are BorderScale canvas units per sprite pixel.
class Image : public Graphic {
public:
    const std::optional<Sprite>& GetSprite() const { return _sprite; }
    // The name of the sprite shown, or empty.
    const std::string& SpriteName() const;
    void SetSprite(const Sprite& sprite);
    void SetSprite(std::optional<Sprite> sprite);
    void ClearSprite() { _sprite.reset(); }

    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    const std::optional<SliceBorder>& Border() const { return _border; }
    void SetBorder(std::optional<SliceBorder> border) { _border = border; }
    float BorderScale() const { return _borderScale; }
    void SetBorderScale(float scale) { _borderScale = scale; }

    // Sizes the rectangle to the sprite's pixel size (one canvas unit per pixel).
    void SetNativeSize();

    // The part of the rectangle actually covered (local, relative to the pivot): the whole
    // rectangle, or the aspect-fitted part.
    engine::Rect DrawnRect() const;

    bool HitTest(Vector2 screenPoint) const override;
    void Populate(UiDrawContext& context) override;

private:
    std::optional<Sprite> _sprite;
    std::optional<SliceBorder> _border;
    float _borderScale = 1.0f;
    bool _preserveAspect = false;
};

} // namespace engine
