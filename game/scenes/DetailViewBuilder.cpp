#include "game/scenes/DetailViewBuilder.h"

#include "game/menus/DetailView.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/SelectPunchItem.h"
#include "game/menus/SelectPunchView.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <string>

using MenuWidgets::CreatePlaced;

namespace {

// The panel at its designed size; its resting place is raised a little above the screen's
// middle, so the selector row stays clear of the bottom edge.
constexpr engine::Vector2 PANEL_SIZE{1760.0f, 1400.0f};
constexpr float PANEL_RAISE = 60.0f;
// Everything on the panel is drawn at this scale, so the panel leaves room above and below it
// and the selector row (larger still on phones) stays out of the band along the bottom edge.
constexpr float CONTENT_SCALE = 0.9f;
// A dimming layer far larger than any screen, so it covers the screen also while the panel is
// small and over a thumbnail near the edge.
constexpr engine::Vector2 DIMMER_SIZE{20000.0f, 16000.0f};
constexpr engine::Color DIMMER_COLOR{0.05f, 0.1f, 0.25f, 0.45f};
// The framed picture, left of the play button (panel coordinates, from its centre).
constexpr float FRAME_SCALE = 0.92f;
constexpr engine::Vector2 FRAME_SIZE{1280.0f * FRAME_SCALE, 980.0f * FRAME_SCALE};
constexpr engine::Vector2 MOTIF_SIZE{1200.0f * FRAME_SCALE, 900.0f * FRAME_SCALE};
constexpr engine::Vector2 FRAME_POSITION{-120.0f, 190.0f};
// The main choice, big; the close button on the panel's top right corner.
constexpr engine::Vector2 PLAY_BUTTON_SIZE{360.0f, 360.0f};
constexpr engine::Vector2 PLAY_BUTTON_POSITION{675.0f, 190.0f};
constexpr engine::Vector2 CLOSE_BUTTON_POSITION{790.0f, 610.0f};
// A grown-up's own photo can be removed: under the play button, out of the selector row's way.
constexpr engine::Vector2 REMOVE_PHOTO_BUTTON_POSITION{675.0f, -170.0f};
// The selector row in the panel's light band; it is drawn 1.4 times larger on phones, and still
// fits the panel then.
constexpr float SELECTOR_Y = -515.0f;
constexpr float ITEM_STEP = 290.0f;
constexpr engine::Vector2 ITEM_SIZE{300.0f, 240.0f};
constexpr engine::Vector2 ITEM_PIVOT{0.5f, 0.513f};
constexpr engine::Vector2 SELECTOR_SIZE{ITEM_STEP * 4.0f, 250.0f};
constexpr float STAR_SIZE = 96.0f;
constexpr engine::Vector2 STAR_POSITION{118.0f, 92.0f};
constexpr engine::Vector2 STAR_PIVOT{0.5f, 0.484f};
// The puzzle-in-progress mark, in the corner opposite the star.
constexpr engine::Vector2 PROGRESS_MARK_POSITION{-118.0f, 92.0f};

SelectPunchItem& CreateItem(engine::Scene& scene, engine::SceneObject& selector, int index)
{
    const std::string punch = DetailView::PUNCHES[index];
    const float x = (float(index) - 1.5f) * ITEM_STEP;
    engine::SceneObject& object =
        CreatePlaced(scene, selector, "SelectPunchItem_" + punch, {0.5f, 0.5f}, {x, 0.0f}, ITEM_SIZE, ITEM_PIVOT);
    SelectPunchItem& item = object.AddComponent<SelectPunchItem>();
    item.PunchID = punch;
    item._spriteSelected = MenuWidgets::LoadUiSprite("punch_" + punch + "_selected", ITEM_PIVOT);
    item._spriteInactive = MenuWidgets::LoadUiSprite("punch_" + punch + "_inactive", ITEM_PIVOT);
    // Before the first selection the items look as placed here: the first one chosen, as the
    // game's setup starts with it.
    const bool first = index == 0;
    MenuWidgets::AddImage(object, first ? item._spriteSelected : item._spriteInactive);
    const float scale = first ? 1.0f : SelectPunchItem::INACTIVE_SCALE;
    object.Transform().SetLocalScale({scale, scale, 1.0f});

    engine::SceneObject& star = CreatePlaced(scene, object, "Star", {0.5f, 0.5f}, STAR_POSITION,
        {STAR_SIZE, STAR_SIZE}, STAR_PIVOT);
    item.StarImage = &MenuWidgets::AddImage(star, std::nullopt);

    engine::SceneObject& mark = CreatePlaced(scene, object, "ProgressMark", {0.5f, 0.5f}, PROGRESS_MARK_POSITION,
        {STAR_SIZE, STAR_SIZE});
    item.ProgressMark = &MenuWidgets::AddImage(mark, MenuWidgets::LoadUiSprite("in_progress"));
    mark.SetActive(false);
    return item;
}

} // namespace

DetailView& BuildDetailView(engine::Scene& scene, engine::SceneObject& parent)
{
    engine::SceneObject& area = MenuWidgets::CreateStretched(scene, parent, "DetailViewArea");
    engine::RectTransform::On(area).SetOffsetMin({0.0f, 2.0f * PANEL_RAISE});

    engine::SceneObject& root = CreatePlaced(scene, area, "DetailView", {0.5f, 0.5f}, {}, PANEL_SIZE);
    DetailView& view = root.AddComponent<DetailView>();

    // Keeps taps off the gallery while the panel is open.
    engine::SceneObject& dimmer = CreatePlaced(scene, root, "Dimmer", {0.5f, 0.5f}, {}, DIMMER_SIZE);
    MenuWidgets::AddColor(dimmer, DIMMER_COLOR, true);

    engine::SceneObject& content = CreatePlaced(scene, root, "Content", {0.5f, 0.5f}, {}, PANEL_SIZE);
    content.Transform().SetLocalScale({CONTENT_SCALE, CONTENT_SCALE, 1.0f});

    engine::SceneObject& panel = CreatePlaced(scene, content, "Panel", {0.5f, 0.5f}, {}, PANEL_SIZE);
    MenuWidgets::AddImage(panel, MenuWidgets::LoadUiSprite("panel_detail"));

    engine::SceneObject& motif = CreatePlaced(scene, content, "MotifImage", {0.5f, 0.5f}, FRAME_POSITION, MOTIF_SIZE);
    view.MotifImage = &MenuWidgets::AddImage(motif, std::nullopt);
    engine::SceneObject& white = CreatePlaced(scene, content, "BorderWhite", {0.5f, 0.5f}, FRAME_POSITION, FRAME_SIZE);
    MenuWidgets::AddImage(white, MenuWidgets::LoadUiSprite("detail_frame_white"), false);
    engine::SceneObject& gold = CreatePlaced(scene, content, "BorderGold", {0.5f, 0.5f}, FRAME_POSITION, FRAME_SIZE);
    MenuWidgets::AddImage(gold, MenuWidgets::LoadUiSprite("detail_frame_gold"), false);
    gold.SetActive(false);
    view.BorderWhite = &white;
    view.BorderGold = &gold;

    view.PlayButton = &MenuWidgets::CreateRoundButton(scene, content, "PlayButton", "button_play", {0.5f, 0.5f},
        PLAY_BUTTON_POSITION, PLAY_BUTTON_SIZE);
    view.HideButton = &MenuWidgets::CreateRoundButton(scene, content, "HideButton", "button_close", {0.5f, 0.5f},
        CLOSE_BUTTON_POSITION);
    view.RemovePhotoButton = &MenuWidgets::CreateRoundButton(scene, content, "RemovePhotoButton",
        "button_remove_photo", {0.5f, 0.5f}, REMOVE_PHOTO_BUTTON_POSITION);
    view.RemovePhotoButton->Owner().SetActive(false);

    // The selector's own invisible rectangle catches a finger between the items too.
    engine::SceneObject& selector =
        CreatePlaced(scene, content, "SelectPunchView", {0.5f, 0.5f}, {0.0f, SELECTOR_Y}, SELECTOR_SIZE);
    MenuWidgets::AddColor(selector, {1.0f, 1.0f, 1.0f, 0.0f}, true);
    selector.AddComponent<engine::EventTrigger>();
    SelectPunchView& select = selector.AddComponent<SelectPunchView>();
    for (int k = 0; k < 4; ++k) select.SelectPunchItems.emplace_back(&CreateItem(scene, selector, k));
    view.SelectPunchView = &select;
    return view;
}
