#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <optional>
#include <string>

namespace engine {
class Image;
}

// One cut in the punch selector: a card showing its grid of pieces, bright and full size while
// selected, grey and smaller otherwise, with the star earned for the current motif. The item's
// object carries the image that shows the card.
class SelectPunchItem : public engine::Component {
public:
    static constexpr float INACTIVE_SCALE = 0.7f;
    static constexpr float SELECT_ANIMATION_TIME = 0.15f;

    // Set when the selector is assembled.
    std::string PunchID;
    std::optional<engine::Sprite> _spriteSelected;
    std::optional<engine::Sprite> _spriteInactive;
    engine::Ref<engine::Image> StarImage;
    // Shown while the punch has a puzzle in progress for the current motif.
    engine::Ref<engine::Image> ProgressMark;

    // The gallery's filled star when true, else its empty star.
    void ShowStar(bool showStar);
    void ShowProgress(bool inProgress);
    // Selecting makes this punch the one of the next game.
    void SetSelected(bool selected, bool animated);
};
