#include "game/scenes/QuitDialogBuilder.h"

#include "game/localisation/LocalizationKeys.h"
#include "game/localisation/LocalizedText.h"
#include "game/menus/QuitGameView.h"
#include "game/scenes/DialogScaffold.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

namespace Keys = Kestrune::Internationalization::LocalizationKeys;
using engine::Vector2;

// The panel sprite's own size: children are placed in its pixels (y down from its top edge) and
// anchored by their share of it, so they follow the panel when it takes its tablet size.
constexpr Vector2 PANEL_PIXELS{1400.0f, 1000.0f};
// Phones show the panel larger, so its words stay readable on a small screen; tablets at its
// designed size, a little above the middle, away from the bottom edge a resting hand covers.
constexpr Vector2 PANEL_SIZE_ON_PHONE{1820.0f, 1300.0f};
constexpr Vector2 PANEL_SIZE_ON_TABLET{1400.0f, 1000.0f};
constexpr Vector2 PANEL_POSITION_ON_TABLET{0.0f, 40.0f};
// Texts are sized for the phone's larger panel; on a tablet's the labels shrink to fit, which
// keeps them in the same proportion to the panel.
constexpr float PHONE_SCALE = PANEL_SIZE_ON_PHONE.x / PANEL_PIXELS.x;

// The two round buttons, a little above their designed size; the face sits above the sprite's
// middle, over its darker rim.
constexpr Vector2 BUTTON_SIZE{250.0f, 250.0f};
constexpr Vector2 BUTTON_PIVOT{0.5f, 0.518f};
// A button's word lies under it, as part of it: a tap on the word presses the button.
constexpr Vector2 BUTTON_WORD_SIZE{520.0f, 170.0f};
constexpr float BUTTON_WORD_GAP = 10.0f;

const engine::Color DIM{0.04f, 0.06f, 0.16f, 0.6f};
const engine::Color HEADER_TEXT{0.33f, 0.16f, 0.02f, 1.0f};
const engine::Color BODY_TEXT{0.30f, 0.20f, 0.10f, 1.0f};

std::optional<engine::Sprite> LoadUiSprite(const std::string& name)
{
    return DialogScaffold::LoadUiSprite("QuitDialogBuilder", name);
}

void PlaceInPanel(engine::RectTransform& rect, float left, float top, float right, float bottom)
{
    DialogScaffold::PlaceInPanel(rect, PANEL_PIXELS, left, top, right, bottom);
}

engine::Label& AddLocalizedLabel(engine::SceneObject& object, std::string_view key, float fontSize,
                                 engine::Color color, bool bold)
{
    auto& label = object.AddComponent<engine::Label>();
    label.SetFontSize(fontSize);
    label.SetMinFontSize(fontSize * 0.5f);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(engine::TextAlignment::Center);
    object.AddComponent<Kestrune::Internationalization::LocalizedText>(std::string(key));
    return label;
}

engine::Button& CreateWordButton(engine::Scene& scene, engine::SceneObject& panel, const std::string& name,
                                 const std::optional<engine::Sprite>& sprite, Vector2 centre, std::string_view wordKey)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &panel);
    // Anchored by its share of the panel, so it grows with it.
    engine::RectTransform& rect = engine::RectTransform::On(object);
    PlaceInPanel(rect, centre.x - BUTTON_SIZE.x * 0.5f, centre.y - BUTTON_SIZE.y * 0.5f, centre.x + BUTTON_SIZE.x * 0.5f,
                 centre.y + BUTTON_SIZE.y * 0.5f);
    rect.SetPivot(BUTTON_PIVOT);
    rect.SetAnchoredPosition({0.0f, 0.0f});
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    auto& button = object.AddComponent<engine::Button>();

    engine::SceneObject& word = engine::CreateUiObject(scene, "Label", &object);
    // Under the button's rectangle, centred on it, in shares of the button so it grows with it.
    engine::RectTransform& wordRect = engine::RectTransform::On(word);
    const Vector2 share{BUTTON_WORD_SIZE.x / BUTTON_SIZE.x, BUTTON_WORD_SIZE.y / BUTTON_SIZE.y};
    const float gap = BUTTON_WORD_GAP / BUTTON_SIZE.y;
    wordRect.SetAnchors({0.5f - share.x * 0.5f, -gap - share.y}, {0.5f + share.x * 0.5f, -gap});
    wordRect.SetSizeDelta({0.0f, 0.0f});
    wordRect.SetAnchoredPosition({0.0f, 0.0f});
    engine::Label& label = AddLocalizedLabel(word, wordKey, 52.0f * PHONE_SCALE, BODY_TEXT, true);
    label.SetVerticalAlign(engine::VerticalAlignment::Top);
    label.SetRaycastTarget(true);
    return button;
}

} // namespace

QuitGameView& BuildQuitDialog(engine::Scene& scene, engine::SceneObject& parent)
{
    // The dialog grows and shrinks about the middle of the screen as a whole.
    engine::SceneObject& root = engine::CreateUiObject(scene, "QuitGameView", &parent);
    engine::RectTransform::On(root).Stretch();
    auto& view = root.AddComponent<QuitGameView>();

    const std::optional<engine::Sprite> panelSprite = LoadUiSprite("panel_quit");
    const std::optional<engine::Sprite> noSprite = LoadUiSprite("button_no");
    const std::optional<engine::Sprite> yesSprite = LoadUiSprite("button_yes");
    const DialogScaffold::Parts parts = DialogScaffold::Build(
        scene, root, DIM, {PANEL_PIXELS, PANEL_SIZE_ON_PHONE, PANEL_SIZE_ON_TABLET, PANEL_POSITION_ON_TABLET},
        panelSprite, {noSprite, yesSprite});
    engine::SceneObject& panel = *parts.Panel;

    // The question in the header band, clear of the moon and the stars.
    engine::SceneObject& title = engine::CreateUiObject(scene, "Title", &panel);
    PlaceInPanel(engine::RectTransform::On(title), 200.0f, 28.0f, 1160.0f, 140.0f);
    AddLocalizedLabel(title, Keys::QUIT_TITLE, 72.0f * PHONE_SCALE, HEADER_TEXT, true).SetWrap(false);
    title.GetComponent<engine::Label>()->SetRaycastTarget(false);

    engine::SceneObject& text = engine::CreateUiObject(scene, "Text", &panel);
    PlaceInPanel(engine::RectTransform::On(text), 140.0f, 240.0f, 1260.0f, 420.0f);
    AddLocalizedLabel(text, Keys::QUIT_TEXT, 54.0f * PHONE_SCALE, BODY_TEXT, false).SetRaycastTarget(false);

    // Keep playing on the left, quit on the right, well apart, in the middle of the panel.
    auto& cancelButton = CreateWordButton(scene, panel, "CancelGameButton", noSprite, {430.0f, 590.0f},
                                          Keys::QUIT_CANCEL);
    auto& quitButton = CreateWordButton(scene, panel, "QuitGameButton", yesSprite, {970.0f, 590.0f},
                                        Keys::QUIT_CONFIRM);

    view.SetBackgroundButton(parts.BackgroundButton);
    view.SetQuitGameButton(&quitButton);
    view.SetCancelGameButton(&cancelButton);
    return view;
}
