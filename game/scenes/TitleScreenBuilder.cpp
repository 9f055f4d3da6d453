#include "game/scenes/TitleScreenBuilder.h"

#include "game/core/BackgroundSprites.h"
#include "game/localisation/LocalizationKeys.h"
#include "game/menus/CoverBackground.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/SafeAreaRect.h"
#include "game/menus/TitleScreenView.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <string_view>

using MenuWidgets::CreatePlaced;

namespace {

constexpr engine::Vector2 BACKGROUND_SIZE{2048.0f, 1536.0f};
// The edition buttons: big pictures side by side, a little above the middle, far from the
// bottom edge where a resting wrist lies.
constexpr engine::Vector2 EDITION_BUTTON_SIZE{640.0f, 480.0f};
constexpr float EDITION_BUTTON_X = 370.0f;
constexpr float EDITION_BUTTON_Y = -10.0f;
constexpr engine::Vector2 EDITION_LABEL_SIZE{600.0f, 110.0f};
constexpr float EDITION_LABEL_Y = -300.0f;
constexpr float EDITION_LABEL_FONT = 84.0f;
// The game's logo across the top.
constexpr engine::Vector2 LOGO_SIZE{700.0f, 350.0f};
constexpr float LOGO_Y = 530.0f;
constexpr engine::Vector2 PRIVACY_LABEL_SIZE{300.0f, 64.0f};
constexpr float PRIVACY_LABEL_FONT = 40.0f;

// The title's pictures (interface sprites by name under UI/, the logo by its path).
constexpr const char* BACKGROUND_SPRITE = "title_background";
constexpr const char* ANIMALS_SPRITE = "edition_animals";
constexpr const char* COMICS_SPRITE = "edition_comics";
constexpr const char* PRIVACY_SPRITE = "button_privacy";

engine::Button& CreateEditionButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& sprite, float x, std::string_view labelKey)
{
    engine::SceneObject& object =
        CreatePlaced(scene, parent, name, {0.5f, 0.5f}, {x, EDITION_BUTTON_Y}, EDITION_BUTTON_SIZE);
    MenuWidgets::AddImage(object, MenuWidgets::LoadUiSprite(sprite));
    auto& button = object.AddComponent<engine::Button>();
    // The name under the picture belongs to the button, so a tap on it plays too.
    MenuWidgets::CreateLocalizedLabel(scene, object, name + "Label", std::string(labelKey), {0.5f, 0.5f},
        {0.0f, EDITION_LABEL_Y - EDITION_BUTTON_Y}, EDITION_LABEL_SIZE, EDITION_LABEL_FONT,
        MenuWidgets::TEXT_COLOR);
    return button;
}

} // namespace

MainMenu& BuildMainMenuRoot(engine::SceneObject& object)
{
    engine::RectTransform& rect = engine::RectTransform::On(object);
    // A canvas places its own rectangle; anything else fills its parent.
    if (!object.GetComponent<engine::Canvas>()) rect.Stretch();
    if (!object.GetComponent<engine::CanvasGroup>()) object.AddComponent<engine::CanvasGroup>();
    MainMenu& menu = object.AddComponent<MainMenu>();
    menu.SetAnimationCurves(engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f),
        engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));
    return menu;
}

TitleScreenView& BuildTitleScreen(engine::Scene& scene, engine::SceneObject& parent)
{
    engine::SceneObject& root = MenuWidgets::CreateStretched(scene, parent, "TitleScreen");
    root.AddComponent<engine::CanvasGroup>();

    // The 4:3 picture, scaled by the title to cover the screen. It takes the taps that miss
    // every button, so they do not reach the gallery beneath.
    engine::SceneObject& background =
        CreatePlaced(scene, root, "TitleBackground", {0.5f, 0.5f}, {0.0f, 0.0f}, BACKGROUND_SIZE);
    MenuWidgets::AddImage(background, MenuWidgets::LoadUiSprite(BACKGROUND_SPRITE)).SetPreserveAspect(false);
    background.AddComponent<CoverBackground>();

    engine::SceneObject& safe = MenuWidgets::CreateStretched(scene, root, "SafeArea");
    safe.AddComponent<SafeAreaRect>();

    engine::SceneObject& logo = CreatePlaced(scene, safe, "Logo", {0.5f, 0.5f}, {0.0f, LOGO_Y}, LOGO_SIZE);
    std::optional<engine::Sprite> logoSprite = BackgroundSprites::Load(TITLE_LOGO_PATH);
    MenuWidgets::AddImage(logo, logoSprite, false);

    TitleScreenView& title = root.AddComponent<TitleScreenView>();
    title.SetAnimationCurves(engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f),
        engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));
    title.SetBackground(background);
    title.PlayButtonAnimals = &CreateEditionButton(scene, safe, "PlayButtonAnimals", ANIMALS_SPRITE,
        -EDITION_BUTTON_X, Kestrune::Internationalization::LocalizationKeys::TITLE_EDITION_ANIMALS);
    title.PlayButtonComics = &CreateEditionButton(scene, safe, "PlayButtonComics", COMICS_SPRITE,
        EDITION_BUTTON_X, Kestrune::Internationalization::LocalizationKeys::TITLE_EDITION_COMICS);

    // The grown-ups' button: small and out of the way in the top right corner.
    engine::Button& privacy = MenuWidgets::CreateRoundButton(scene, safe, "PrivacyPolicyButton", PRIVACY_SPRITE,
        {1.0f, 1.0f}, {-MenuWidgets::CORNER_INSET, -MenuWidgets::CORNER_INSET});
    MenuWidgets::CreateLocalizedLabel(scene, privacy.Owner(), "PrivacyPolicyLabel",
        std::string(Kestrune::Internationalization::LocalizationKeys::TITLE_PRIVACY_BUTTON), {0.5f, 0.0f},
        {0.0f, -PRIVACY_LABEL_SIZE.y * 0.5f}, PRIVACY_LABEL_SIZE, PRIVACY_LABEL_FONT, MenuWidgets::TEXT_COLOR);
    title.PrivacyPolicyButton = &privacy;
    return title;
}

void PrefetchTitleScreenPictures(std::shared_ptr<engine::Texture> logo)
{
    for (const char* sprite : {BACKGROUND_SPRITE, ANIMALS_SPRITE, COMICS_SPRITE, PRIVACY_SPRITE}) {
        BackgroundSprites::Prefetch(std::string("UI/") + sprite);
    }
    if (logo) BackgroundSprites::Keep(TITLE_LOGO_PATH, std::move(logo));
    else BackgroundSprites::Prefetch(TITLE_LOGO_PATH);
}
