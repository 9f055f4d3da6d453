#include "game/scenes/GameMenuBuilder.h"

#include "game/gameplay/GameMenu.h"
#include "game/gameplay/WinStar.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include "game/menus/MenuWidgets.h"
#include "game/menus/MusicToggleButton.h"
#include "game/menus/SafeAreaRect.h"

namespace {

// Below the main menu's panels, which fade in over the board when a puzzle is left.
constexpr int CANVAS_SORT_ORDER = -10;
constexpr engine::Vector2 RESTART_BUTTON_SIZE{300.0f, 300.0f};
// The hand's fingertip: the point placed over the piece and its target.
constexpr engine::Vector2 HAND_SIZE{256.0f, 300.0f};
constexpr engine::Vector2 HAND_PIVOT{0.469f, 0.853f};

} // namespace

void BuildGameMenuWidgets(engine::Scene& scene, GameMenu& menu)
{
    engine::SceneObject& root = menu.Owner();
    // Built once: a second call finds the canvas and leaves the menu as it is.
    if (root.GetComponent<engine::Canvas>()) return;
    engine::RectTransform::On(root);
    root.AddComponent<engine::Canvas>().SetSortOrder(CANVAS_SORT_ORDER);

    // The buttons stand in the safe area at the gallery's own spots, so the back button and the
    // music toggle do not move under a child's finger between the gallery and the game.
    engine::SceneObject& safe = MenuWidgets::CreateStretched(scene, root, "SafeArea");
    safe.AddComponent<SafeAreaRect>();
    menu.BackButton = &MenuWidgets::CreateRoundButton(scene, safe, "BackButton", "button_back", {0.0f, 1.0f},
        MenuWidgets::CornerButtonPosition({0.0f, 1.0f}));
    menu.RestartButton = &MenuWidgets::CreateRoundButton(scene, safe, "RestartButton", "button_restart",
        {0.5f, 1.0f}, {0.0f, -MenuWidgets::CORNER_INSET - (RESTART_BUTTON_SIZE.y - MenuWidgets::ROUND_BUTTON_SIZE.y) * 0.5f},
        RESTART_BUTTON_SIZE);

    engine::Button& music = MenuWidgets::CreateRoundButton(scene, safe, "MusicToggleButton", "music_on",
        {1.0f, 1.0f}, MenuWidgets::CornerButtonPosition({1.0f, 1.0f}));
    auto& toggle = music.Owner().AddComponent<::MusicToggleButton>();
    toggle.SetSprites(MenuWidgets::LoadUiSprite("music_on", MenuWidgets::ROUND_BUTTON_PIVOT),
        MenuWidgets::LoadUiSprite("music_off", MenuWidgets::ROUND_BUTTON_PIVOT));
    // Wired here: the menu initialises the toggle while the play root is still hidden, before
    // the toggle's own object has woken up to find them.
    toggle.SetImage(*music.Owner().GetComponent<engine::Image>());
    toggle.SetButton(music);
    menu.MusicToggleButton = &toggle;

    // The big star flies above the buttons and never takes a touch; at scale 1 it is as large as
    // the restart button, where it lands.
    engine::SceneObject& starObject = engine::CreateUiObject(scene, "WinStar", &root);
    engine::RectTransform::On(starObject).Place({0.0f, 0.0f}, {0.0f, 0.0f}, RESTART_BUTTON_SIZE);
    MenuWidgets::AddImage(starObject, MenuWidgets::LoadUiSprite("win_star"), false);
    menu.WinStar = &starObject.AddComponent<WinStar>();
    starObject.SetActive(false);

    // The hand lies above the buttons and never takes a touch.
    engine::SceneObject& handObject = engine::CreateUiObject(scene, "PointingHand", &root);
    engine::RectTransform::On(handObject).Place({0.0f, 0.0f}, {0.0f, 0.0f}, HAND_SIZE, HAND_PIVOT);
    menu.PointingHandSpriteUp = MenuWidgets::LoadUiSprite("hand_pointing_up", HAND_PIVOT);
    menu.PointingHandSpriteDown = MenuWidgets::LoadUiSprite("hand_pointing_down", HAND_PIVOT);
    engine::Image& hand = MenuWidgets::AddImage(handObject, menu.PointingHandSpriteUp, false);
    menu.PointingHand = &hand;
}
