#include "game/scenes/GameMenuBuilder.h"

#include "game/gameplay/GameMenu.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include "game/menus/MusicToggleButton.h"

#include <optional>
#include <string>

namespace {

// Below the main menu's panels, which fade in over the board when a puzzle is left.
constexpr int CANVAS_SORT_ORDER = -10;
// Round buttons: a 220-pixel sprite whose face sits a little above the middle.
constexpr engine::Vector2 ROUND_BUTTON_SIZE{220.0f, 220.0f};
constexpr engine::Vector2 ROUND_BUTTON_PIVOT{0.5f, 0.518f};
constexpr engine::Vector2 RESTART_BUTTON_SIZE{300.0f, 300.0f};
// Distance of a corner button's face from the screen's edges, in canvas units.
constexpr float CORNER_INSET = 160.0f;
// The hand's fingertip: the point placed over the piece and its target.
constexpr engine::Vector2 HAND_SIZE{256.0f, 300.0f};
constexpr engine::Vector2 HAND_PIVOT{0.469f, 0.853f};

std::optional<engine::Sprite> LoadUiSprite(const std::string& name, engine::SpritePoint pivot = {0.5f, 0.5f})
{
    std::optional<engine::Sprite> sprite = engine::Resources::LoadSprite("UI/" + name);
    if (!sprite) {
        engine::Log::Warning("GameMenuBuilder: missing interface sprite UI/" + name);
        return std::nullopt;
    }
    return engine::Sprite(sprite->Name(), sprite->GetTexture(), sprite->Rect(), pivot, sprite->PixelsPerUnit());
}

engine::Image& AddImage(engine::SceneObject& object, const std::optional<engine::Sprite>& sprite)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    return image;
}

engine::Button& CreateRoundButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& spriteName, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    engine::RectTransform::On(object).Place(anchor, position, size, ROUND_BUTTON_PIVOT);
    AddImage(object, LoadUiSprite(spriteName, {ROUND_BUTTON_PIVOT.x, ROUND_BUTTON_PIVOT.y}));
    return object.AddComponent<engine::Button>();
}

} // namespace

void BuildGameMenuWidgets(engine::Scene& scene, GameMenu& menu)
{
    engine::SceneObject& root = menu.Owner();
    // Built once: a second call finds the canvas and leaves the menu as it is.
    if (root.GetComponent<engine::Canvas>()) return;
    engine::RectTransform::On(root);
    root.AddComponent<engine::Canvas>().SetSortOrder(CANVAS_SORT_ORDER);

    menu.BackButton = &CreateRoundButton(scene, root, "BackButton", "button_back", {0.0f, 1.0f},
        {CORNER_INSET, -CORNER_INSET}, ROUND_BUTTON_SIZE);
    menu.RestartButton = &CreateRoundButton(scene, root, "RestartButton", "button_restart", {0.5f, 1.0f},
        {0.0f, -CORNER_INSET - (RESTART_BUTTON_SIZE.y - ROUND_BUTTON_SIZE.y) * 0.5f}, RESTART_BUTTON_SIZE);

    engine::Button& music = CreateRoundButton(scene, root, "MusicToggleButton", "music_on", {1.0f, 1.0f},
        {-CORNER_INSET, -CORNER_INSET}, ROUND_BUTTON_SIZE);
    auto& toggle = music.Owner().AddComponent<::MusicToggleButton>();
    toggle.SetSprites(LoadUiSprite("music_on", {ROUND_BUTTON_PIVOT.x, ROUND_BUTTON_PIVOT.y}),
        LoadUiSprite("music_off", {ROUND_BUTTON_PIVOT.x, ROUND_BUTTON_PIVOT.y}));
    // Wired here: the menu initialises the toggle while the play root is still hidden, before
    // the toggle's own object has woken up to find them.
    toggle.SetImage(*music.Owner().GetComponent<engine::Image>());
    toggle.SetButton(music);
    menu.MusicToggleButton = &toggle;

    // The hand lies above the buttons and never takes a touch.
    engine::SceneObject& handObject = engine::CreateUiObject(scene, "PointingHand", &root);
    engine::RectTransform::On(handObject).Place({0.0f, 0.0f}, {0.0f, 0.0f}, HAND_SIZE, HAND_PIVOT);
    menu.PointingHandSpriteUp = LoadUiSprite("hand_pointing_up", {HAND_PIVOT.x, HAND_PIVOT.y});
    menu.PointingHandSpriteDown = LoadUiSprite("hand_pointing_down", {HAND_PIVOT.x, HAND_PIVOT.y});
    engine::Image& hand = AddImage(handObject, menu.PointingHandSpriteUp);
    hand.SetRaycastTarget(false);
    menu.PointingHand = &hand;
}
