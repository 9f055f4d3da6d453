#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <string>

namespace engine {
class Image;
class Sprite;
}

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

    // Wires the button on the thumbnail's own object.
    void Initialize();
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
};
