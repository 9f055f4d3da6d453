#pragma once

#include "game/menus/GameEditionConfig.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class ScrollView;
}
class MusicToggleButton;
class ThumbnailView;

// The horizontally scrolling row of motif thumbnails of one picture edition. It remembers the
// scroll position per edition while the program runs, shows a pointing hand after 5 seconds as a
// hint that the row scrolls, carries the back button and a music toggle, and holds the star and
// border sprites that the thumbnails and the detail view's punch items show.
class GalleryView : public engine::Component {
public:
    // Where the row's thumbnails stand: the builder's sizes, so the gallery can lay out as many
    // as an edition and the own photos need.
    struct RowLayout {
        float Padding = 0.0f;
        float Step = 0.0f;
        float ThumbnailWidth = 0.0f;
        float CentreX(std::size_t index) const { return Padding + Step * float(index) + ThumbnailWidth * 0.5f; }
        float ContentWidth(std::size_t shown) const
        {
            return shown ? 2.0f * Padding + Step * float(shown) - (Step - ThumbnailWidth) : 2.0f * Padding;
        }
    };
    RowLayout Layout;

    static constexpr const char* EDITION_ANIMALS = "Animals";
    // Seconds without a scroll or tap before the hand is shown.
    static constexpr float POINTING_HAND_DELAY = 5.0f;

    // Set when the gallery is assembled.
    engine::Ref<engine::Button> _backButton;
    engine::Ref<::MusicToggleButton> _musicToggleButton;
    engine::Ref<engine::ScrollView> _scrollRect;
    engine::Ref<engine::Image> _pointingHandScrolling;
    // The grown-ups' entry after the last photo, which opens the photo panel.
    engine::Ref<engine::Button> _addPhotoButton;
    std::optional<engine::Sprite> StarSpriteEmpty;
    std::optional<engine::Sprite> StarSpriteFilled;
    std::optional<engine::Sprite> BorderWhite;
    std::optional<engine::Sprite> BorderGold;

    // Loaded by Initialize.
    GameEditionConfig GameEditionAnimals;
    GameEditionConfig GameEditionComics;

    // Called once from the main menu: hidden, edition records loaded, thumbnails collected and
    // wired, the hint cancelled by scrolling, back button and music toggle wired.
    void Initialize();
    // Fills the thumbnails for the edition, restores its scroll position and shows the gallery.
    void ShowEdition(const std::string& editionName);
    // Remembers the scroll position and returns to the title.
    void Close();
    // Shows or hides the gallery, starting or cancelling the hint.
    void SetVisible(bool visible);
    void ShowPointingHandSoon();
    void HidePointingHand();
    // Refreshes the stars and border of every thumbnail.
    void UpdateThumbnailStars();
    // Shows the edition again after the own photos changed (while the gallery is visible).
    void RefreshPhotos();

    const std::vector<engine::Ref<ThumbnailView>>& Thumbnails() const { return _thumbnails; }
    // The remembered scroll position of an edition, if it has one.
    std::optional<float> LastScrollPosition(const std::string& editionName) const;

private:
    void OnScrollValueChanged();
    void OnBackButton();
    void ShowPointingHand();
    float ContentX() const;

    // The own photos' thumbnails, read once while the program runs.
    const engine::Sprite* PhotoThumbnail(const std::string& id);

    std::vector<engine::Ref<ThumbnailView>> _thumbnails;
    std::map<std::string, engine::Sprite> _photoThumbnails;
    std::map<std::string, float> lastScrollPositionByEdition;
};
