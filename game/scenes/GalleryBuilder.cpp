/*
 * Assembles the thumbnail gallery as a tree of scene objects and hands its view the pointers and
 * sprites it works with. BuildGallery works out how many views to make, lays a masked,
 * horizontally scrolling band over the background, fills it with that many empty thumbnails plus
 * one add-photo entry, then adds the corner buttons and the hint hand. One layout constant sets
 * the thumbnail positions and the content width and is also given to the gallery view, so the
 * three agree. Thumbnail pictures, borders and stars start without a sprite, and nothing here
 * fills them in.
 */
#include "game/scenes/GalleryBuilder.h"

#include "game/menus/CoverBackground.h"
#include "game/menus/GalleryView.h"
#include "game/menus/GameEditionConfig.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/MusicToggleButton.h"
#include "game/menus/SafeAreaRect.h"
#include "game/menus/ScrollHintHand.h"
#include "game/menus/ThumbnailView.h"
#include "game/app/OwnPhotos.h"

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/platform/IDevice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFactory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>

using MenuWidgets::CreatePlaced;

namespace {

constexpr engine::Vector2 BACKGROUND_SIZE{2048.0f, 1536.0f};
// The band the row scrolls in: as wide as the safe area less a margin, a little above the
// middle so the thumbnails stay far from the bottom edge.
constexpr float ROW_HEIGHT = 560.0f;
constexpr float ROW_MARGIN = 64.0f;
constexpr float ROW_Y = 20.0f;
// The band sprite's rim, kept unstretched, and the inner area inside it.
constexpr float ROW_SLICE = 100.0f;
constexpr float ROW_INSET = 40.0f;
// One thumbnail: the 400x300 picture in its 460x360 border, four stars across its lower edge.
constexpr engine::Vector2 THUMBNAIL_SIZE{460.0f, 360.0f};
constexpr engine::Vector2 PICTURE_SIZE{400.0f, 300.0f};
// Leaves a gap of 60 between neighbours: 520 less the thumbnail's width of 460.
constexpr float THUMBNAIL_STEP = 520.0f;
constexpr float CONTENT_PADDING = 40.0f;
constexpr float STAR_SIZE = 84.0f;
constexpr float STAR_STEP = 96.0f;
// Half the thumbnail's height of 360, so the stars straddle its lower edge. They reach about 221
// below the row's centre line, inside the viewport's half height of (560 - 2 * 40) / 2 = 240, so
// the mask does not cut them; check this when changing the row's height or inset.
constexpr float STAR_Y = -180.0f;
// The puzzle-in-progress mark sits on the thumbnail's top-right corner.
constexpr engine::Vector2 PROGRESS_MARK_POSITION{196.0f, 146.0f};
constexpr float PROGRESS_MARK_SIZE = 104.0f;
constexpr engine::Vector2 STAR_PIVOT{0.5f, 0.484f};
// The hint's fingertip lies over the row, right of the middle, the way the row moves.
constexpr engine::Vector2 HAND_SIZE{320.0f, 320.0f};
constexpr engine::Vector2 HAND_PIVOT{0.5f, 0.7125f};
constexpr engine::Vector2 HAND_POSITION{360.0f, ROW_Y - 40.0f};

// Gives the length of the file's "Thumbnails" array. A file that does not load, a root that is not
// an object, or a missing or non-array member counts as 0, so the gallery is still built, only
// with fewer views.
std::size_t CountThumbnails(const char* path)
{
    const std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json || !json->is_object()) return 0;
    const auto it = json->find("Thumbnails");
    return it != json->end() && it->is_array() ? it->size() : 0;
}

// The one source of spacing in the row: CentreX places the thumbnails and the add-photo entry,
// ContentWidth sizes the scrolled content, and the gallery view receives the same values.
constexpr GalleryView::RowLayout ROW_LAYOUT{CONTENT_PADDING, THUMBNAIL_STEP, THUMBNAIL_SIZE.x};

// Builds one empty thumbnail and returns its view. Its x is measured from the content's left edge,
// so the anchor {0, 0.5} and the row layout belong together. Picture, border, stars and mark are
// created from back to front.
ThumbnailView& CreateThumbnail(engine::Scene& scene, engine::SceneObject& content, std::size_t index)
{
    const float x = ROW_LAYOUT.CentreX(index);
    engine::SceneObject& object = CreatePlaced(scene, content, "Thumbnail" + std::to_string(index), {0.0f, 0.5f},
        {x, 0.0f}, THUMBNAIL_SIZE);
    // The whole thumbnail takes the tap; the images under it pass it up to the button.
    MenuWidgets::AddColor(object, {1.0f, 1.0f, 1.0f, 0.0f}, true);
    object.AddComponent<engine::Button>();
    ThumbnailView& view = object.AddComponent<ThumbnailView>();

    engine::SceneObject& picture = CreatePlaced(scene, object, "Picture", {0.5f, 0.5f}, {}, PICTURE_SIZE);
    view.ThumbnailImage = &MenuWidgets::AddImage(picture, std::nullopt);
    engine::SceneObject& border = CreatePlaced(scene, object, "Border", {0.5f, 0.5f}, {}, THUMBNAIL_SIZE);
    view.Border = &MenuWidgets::AddImage(border, std::nullopt);

    std::array<engine::Image*, 4> stars{};
    for (std::size_t k = 0; k < stars.size(); ++k) {
        // Centres the four stars: k = 0 to 3 gives x = -144, -48, 48 and 144. The 1.5 is (4 - 1) /
        // 2 and has to change with the number of stars.
        const float starX = (float(k) - 1.5f) * STAR_STEP;
        engine::SceneObject& star = CreatePlaced(scene, object, std::string("Star_") + ThumbnailView::PUNCHES[k],
            {0.5f, 0.5f}, {starX, STAR_Y}, {STAR_SIZE, STAR_SIZE}, STAR_PIVOT);
        stars[k] = &MenuWidgets::AddImage(star, std::nullopt);
    }
    // The array follows the order of PUNCHES, so star k belongs to punch k.
    view.SetStarImages(stars);

    engine::SceneObject& mark = CreatePlaced(scene, object, "ProgressMark", {0.5f, 0.5f}, PROGRESS_MARK_POSITION,
        {PROGRESS_MARK_SIZE, PROGRESS_MARK_SIZE});
    view.ProgressMark = &MenuWidgets::AddImage(mark, MenuWidgets::LoadUiSprite("in_progress"));
    mark.SetActive(false);
    return view;
}

// The grown-ups' entry: a camera with a plus in a thumbnail's white border, no stars. The
// gallery moves it after the last photo.
engine::Button& CreateAddPhotoEntry(engine::Scene& scene, engine::SceneObject& content)
{
    engine::SceneObject& object =
        CreatePlaced(scene, content, "AddPhoto", {0.0f, 0.5f}, {ROW_LAYOUT.CentreX(0), 0.0f}, THUMBNAIL_SIZE);
    MenuWidgets::AddColor(object, {1.0f, 1.0f, 1.0f, 0.0f}, true);
    engine::Button& button = object.AddComponent<engine::Button>();
    engine::SceneObject& picture = CreatePlaced(scene, object, "Picture", {0.5f, 0.5f}, {}, PICTURE_SIZE);
    MenuWidgets::AddImage(picture, MenuWidgets::LoadUiSprite("photo_add"));
    engine::SceneObject& border = CreatePlaced(scene, object, "Border", {0.5f, 0.5f}, {}, THUMBNAIL_SIZE);
    MenuWidgets::AddImage(border, MenuWidgets::LoadUiSprite("border_white"));
    return button;
}

} // namespace

// The editions share one set of views, so the larger count is enough, not the sum: with 20 and 16
// motifs it is 20, plus room for the most photos a grown-up can add. Each call loads both files
// again.
std::size_t GalleryThumbnailCount()
{
    return std::max(CountThumbnails(GameEditionConfig::ANIMALS_PATH), CountThumbnails(GameEditionConfig::COMICS_PATH)) +
           OwnPhotos::MAX_PHOTOS;
}

GalleryView& BuildGallery(engine::Scene& scene, engine::SceneObject& parent)
{
    engine::SceneObject& root = MenuWidgets::CreateStretched(scene, parent, "Gallery");
    GalleryView& gallery = root.AddComponent<GalleryView>();
    // The sprites use the same pivot as the star rectangles made in CreateThumbnail; change both
    // together, or the stars shift.
    gallery.StarSpriteEmpty = MenuWidgets::LoadUiSprite("star_empty", STAR_PIVOT);
    gallery.StarSpriteFilled = MenuWidgets::LoadUiSprite("star_filled", STAR_PIVOT);
    gallery.BorderWhite = MenuWidgets::LoadUiSprite("border_white");
    gallery.BorderGold = MenuWidgets::LoadUiSprite("border_gold");

    // The 4:3 picture covering the screen; it also keeps taps that miss the row off the panels
    // beneath.
    engine::SceneObject& background =
        CreatePlaced(scene, root, "GalleryBackground", {0.5f, 0.5f}, {0.0f, 0.0f}, BACKGROUND_SIZE);
    MenuWidgets::AddImage(background, MenuWidgets::LoadUiSprite("gallery_background")).SetPreserveAspect(false);
    background.AddComponent<CoverBackground>();

    engine::SceneObject& safe = MenuWidgets::CreateStretched(scene, root, "SafeArea");
    safe.AddComponent<SafeAreaRect>();

    engine::SceneObject& row = engine::CreateUiObject(scene, "ScrollRow", &safe);
    engine::RectTransform& rowRect = engine::RectTransform::On(row);
    // Anchored to both side edges, the row takes its width from the safe area: the size delta of
    // -128 leaves a margin of 64 on each side.
    rowRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rowRect.SetSizeDelta({-2.0f * ROW_MARGIN, ROW_HEIGHT});
    rowRect.SetAnchoredPosition({0.0f, ROW_Y});
    engine::Image& band = MenuWidgets::AddImage(row, MenuWidgets::LoadUiSprite("gallery_frame"));
    // The band has to fill its rectangle at any screen width; the slice border keeps its rim from
    // stretching along with it.
    band.SetPreserveAspect(false);
    band.SetBorder(engine::SliceBorder{ROW_SLICE, ROW_SLICE, ROW_SLICE, ROW_SLICE});
    auto& scroll = row.AddComponent<engine::ScrollView>();
    scroll.Horizontal = true;
    scroll.Vertical = false;

    engine::SceneObject& viewport = engine::CreateUiObject(scene, "Viewport", &row);
    engine::RectTransform& viewportRect = engine::RectTransform::On(viewport);
    viewportRect.Stretch();
    viewportRect.SetOffsetMin({ROW_INSET, ROW_INSET});
    viewportRect.SetOffsetMax({-ROW_INSET, -ROW_INSET});
    viewport.AddComponent<engine::RectMask>();

    const std::size_t count = GalleryThumbnailCount();
    engine::SceneObject& content = engine::CreateUiObject(scene, "Content", &viewport);
    engine::RectTransform& contentRect = engine::RectTransform::On(content);
    // Pinned to the viewport's left edge and stretched over its height, so the size delta's x is
    // the full width and its y of 0 means as high as the viewport. With the pivot on the left,
    // position 0 shows the start of the row.
    contentRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    contentRect.SetPivot({0.0f, 0.5f});
    contentRect.SetSizeDelta({ROW_LAYOUT.ContentWidth(count), 0.0f});
    gallery.Layout = ROW_LAYOUT;
    contentRect.SetAnchoredPosition({0.0f, 0.0f});
    scroll.SetViewport(&viewportRect);
    scroll.SetContent(&contentRect);
    gallery._scrollRect = &scroll;
    for (std::size_t i = 0; i < count; ++i) CreateThumbnail(scene, content, i);
    gallery._addPhotoButton = &CreateAddPhotoEntry(scene, content);

    gallery._backButton = &MenuWidgets::CreateRoundButton(scene, safe, "BackButton", "button_back", {0.0f, 1.0f},
        MenuWidgets::CornerButtonPosition({0.0f, 1.0f}));
    engine::Button& music = MenuWidgets::CreateRoundButton(scene, safe, "MusicToggleButton", "music_on",
        {1.0f, 1.0f}, MenuWidgets::CornerButtonPosition({1.0f, 1.0f}));
    MusicToggleButton& toggle = music.Owner().AddComponent<MusicToggleButton>();
    // Relies on CreateRoundButton having put an Image on the button's object, as the pointer is
    // used without a check.
    toggle.SetImage(*music.Owner().GetComponent<engine::Image>());
    toggle.SetButton(music);
    gallery._musicToggleButton = &toggle;

    // Created last, so that it lies over the row and the buttons; it takes no touches, so a finger
    // on the hand still reaches the row and can scroll it.
    engine::SceneObject& hand = CreatePlaced(scene, safe, "PointingHandScrolling", {0.5f, 0.5f}, HAND_POSITION,
        HAND_SIZE, HAND_PIVOT);
    gallery._pointingHandScrolling = &MenuWidgets::AddImage(hand, MenuWidgets::LoadUiSprite("hand_scroll", HAND_PIVOT),
        false);
    hand.AddComponent<ScrollHintHand>();
    return gallery;
}
