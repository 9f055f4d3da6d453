#include "game/scenes/GrownUpPanelBuilder.h"

#include "game/localisation/LocalizedText.h"
#include "game/menus/ParentalGate.h"
#include "game/scenes/DialogScaffold.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace GrownUpPanel {

namespace {

using engine::Vector2;

// Phones show the panel larger, so its text stays readable on a small screen; tablets at its
// designed size, a little above the middle, away from the bottom edge a resting hand covers.
constexpr Vector2 PANEL_SIZE_ON_PHONE{1820.0f, 1300.0f};
constexpr Vector2 PANEL_SIZE_ON_TABLET{1400.0f, 1000.0f};
constexpr Vector2 PANEL_POSITION_ON_TABLET{0.0f, 40.0f};

constexpr Vector2 ROUND_BUTTON_SIZE{220.0f, 220.0f};
// The round button's face sits a little above the sprite's middle, over its darker rim.
constexpr Vector2 ROUND_BUTTON_PIVOT{0.5f, 0.518f};
constexpr Vector2 GATE_SIZE{400.0f, 400.0f};
constexpr Vector2 GATE_PIVOT{0.5f, 0.505f};
// The gate's ring of twelve dots about its face centre, as shares of the gate's size: a radius
// of 162 and dots of 36 of the sprite's 440 pixels. Anchored by shares, the dots grow with the
// gate when the panel takes its phone size.
constexpr int GATE_DOTS = 12;
constexpr float GATE_DOT_RING_SHARE = 162.0f / 440.0f;
constexpr float GATE_DOT_HALF_SHARE = 18.0f / 440.0f;

const engine::Color DIM{0.04f, 0.08f, 0.16f, 0.6f};
const engine::Color HEADER_TEXT{0.02f, 0.22f, 0.22f, 1.0f};

std::optional<engine::Sprite> LoadUiSprite(const std::string& name)
{
    return DialogScaffold::LoadUiSprite("GrownUpPanel", name);
}

// Anchors a rectangle of the given size in panel pixels centred on a point of the panel, so it
// grows with the panel; the pivot is where a pressed button shrinks to.
void PlaceAtPanelPoint(engine::RectTransform& rect, Vector2 point, Vector2 size, Vector2 pivot)
{
    PlaceInPanel(rect, point.x - size.x * 0.5f, point.y - size.y * 0.5f, point.x + size.x * 0.5f, point.y + size.y * 0.5f);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

engine::Image& AddImage(engine::SceneObject& object, const std::optional<engine::Sprite>& sprite)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    return image;
}

} // namespace

void PlaceInPanel(engine::RectTransform& rect, float left, float top, float right, float bottom)
{
    DialogScaffold::PlaceInPanel(rect, PIXELS, left, top, right, bottom);
}

engine::Label& AddLocalizedLabel(engine::SceneObject& object, std::string_view key, float fontSize,
                                 engine::Color color, bool bold, engine::TextAlignment alignment)
{
    auto& label = object.AddComponent<engine::Label>();
    label.SetFontSize(fontSize);
    label.SetMinFontSize(fontSize * 0.5f);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    object.AddComponent<Kestrune::Internationalization::LocalizedText>(std::string(key));
    return label;
}

Parts Build(engine::Scene& scene, engine::SceneObject& parent, std::string_view name, std::string_view titleKey,
            std::string_view instructionKey)
{
    Parts parts;
    engine::SceneObject& root = engine::CreateUiObject(scene, std::string(name), &parent);
    engine::RectTransform::On(root).Stretch();
    parts.Root = &root;

    const std::optional<engine::Sprite> panelSprite = LoadUiSprite("panel_privacy");
    const std::optional<engine::Sprite> gateSprite = LoadUiSprite("gate_hold");
    const std::optional<engine::Sprite> backSprite = LoadUiSprite("button_back");
    const DialogScaffold::Parts scaffold = DialogScaffold::Build(
        scene, root, DIM, {PIXELS, PANEL_SIZE_ON_PHONE, PANEL_SIZE_ON_TABLET, PANEL_POSITION_ON_TABLET},
        panelSprite, {gateSprite, backSprite});
    engine::SceneObject& panel = *scaffold.Panel;
    parts.Panel = &panel;
    parts.BackgroundButton = scaffold.BackgroundButton;

    // The heading in the header band, between its two shields.
    engine::SceneObject& title = engine::CreateUiObject(scene, "Title", &panel);
    PlaceInPanel(engine::RectTransform::On(title), 200.0f, 28.0f, 1200.0f, 140.0f);
    AddLocalizedLabel(title, titleKey, 72.0f * PHONE_SCALE, HEADER_TEXT, true, engine::TextAlignment::Center);
    title.GetComponent<engine::Label>()->SetWrap(false);

    // Top left of the body, where a grown-up looks for the way back and a resting wrist is not.
    engine::SceneObject& backObject = engine::CreateUiObject(scene, "BackButton", &panel);
    PlaceAtPanelPoint(engine::RectTransform::On(backObject), {170.0f, 330.0f}, ROUND_BUTTON_SIZE, ROUND_BUTTON_PIVOT);
    AddImage(backObject, backSprite);
    parts.BackButton = &backObject.AddComponent<engine::Button>();

    // The gate on the right with the grown-ups' instructions beneath it.
    engine::SceneObject& gateObject = engine::CreateUiObject(scene, "ParentalGate", &panel);
    PlaceAtPanelPoint(engine::RectTransform::On(gateObject), {1095.0f, 445.0f}, GATE_SIZE, GATE_PIVOT);
    AddImage(gateObject, gateSprite);
    auto& trigger = gateObject.AddComponent<engine::EventTrigger>();
    auto& gate = gateObject.AddComponent<ParentalGate>(trigger);
    // The lit dots lie over the sprite's ring of faint ones and never take a touch, so a finger
    // on a dot holds the gate itself.
    const std::optional<engine::Sprite> dotSprite = LoadUiSprite("gate_dot");
    std::vector<engine::SceneObject*> dots;
    for (int k = 0; k < GATE_DOTS; ++k) {
        const float angle = 2.0f * engine::math::PI * float(k) / float(GATE_DOTS);
        engine::SceneObject& dot = engine::CreateUiObject(scene, "GateDot" + std::to_string(k), &gateObject);
        const Vector2 centre{GATE_PIVOT.x + std::sin(angle) * GATE_DOT_RING_SHARE,
            GATE_PIVOT.y + std::cos(angle) * GATE_DOT_RING_SHARE};
        engine::RectTransform& rect = engine::RectTransform::On(dot);
        rect.SetAnchors({centre.x - GATE_DOT_HALF_SHARE, centre.y - GATE_DOT_HALF_SHARE},
            {centre.x + GATE_DOT_HALF_SHARE, centre.y + GATE_DOT_HALF_SHARE});
        rect.SetOffsetMin({0.0f, 0.0f});
        rect.SetOffsetMax({0.0f, 0.0f});
        AddImage(dot, dotSprite).SetRaycastTarget(false);
        dot.SetActive(false);
        dots.push_back(&dot);
    }
    gate.SetProgressDots(std::move(dots));
    parts.Gate = &gate;

    engine::SceneObject& instruction = engine::CreateUiObject(scene, "GateInstruction", &panel);
    PlaceInPanel(engine::RectTransform::On(instruction), 860.0f, 660.0f, 1340.0f, 925.0f);
    AddLocalizedLabel(instruction, instructionKey, 40.0f * PHONE_SCALE, BODY_TEXT, true, engine::TextAlignment::Center);
    parts.GateInstruction = &instruction;
    return parts;
}

} // namespace GrownUpPanel
