#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Image;
}

// The sprites every thumbnail of a gallery draws its stars and border with.
struct ThumbnailLook {
    std::optional<engine::Sprite> StarEmpty;
    std::optional<engine::Sprite> StarFilled;
    std::optional<engine::Sprite> BorderWhite;
    std::optional<engine::Sprite> BorderGold;
};

// One motif in the gallery: its picture, one star per punch the child has finished, and a border
// that turns gold when all four are finished. A tap opens the motif's detail view growing out of
// this thumbnail. The thumbnail's object carries the button.
class ThumbnailView : public engine::Component {
public:
    // The punches whose stars are shown, in the order of the star images.
    static constexpr std::array<const char*, 4> PUNCHES{"3x2", "4x3", "5x4", "7x5"};

    // Set when the gallery is assembled.
    engine::Ref<engine::Image> ThumbnailImage;
    engine::Ref<engine::Image> Border;
    // Shown while some punch of the motif has a puzzle in progress.
    engine::Ref<engine::Image> ProgressMark;
    void SetStarImages(const std::array<engine::Image*, 4>& images);

    // Wires the button on the thumbnail's own object; the gallery hands over its look and what
    // it does on a tap (before the detail view opens).
    void Initialize(ThumbnailLook look, std::function<void()> whenTapped);
    // Shows a motif: the sprite's asset name becomes the motif shown, then the stars refresh.
    void ShowMotif(const engine::Sprite& sprite);
    // Refreshes the four stars and the border from the stored stars, and the progress mark.
    void UpdateStars();

    const std::string& MotifID() const { return _motifID; }

private:
    void OnClick();
    // Sets the star of one punch; 1 when earned, else 0.
    int UpdateStarImage(engine::Image* image, const std::string& punch);

    std::string _motifID;
    std::array<engine::Ref<engine::Image>, 4> _starImages;
    ThumbnailLook _look;
    std::function<void()> _whenTapped;
};
