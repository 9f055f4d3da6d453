#include "game/scenes/PhotoPanelBuilder.h"

#include "game/localisation/LocalizationKeys.h"
#include "game/menus/PhotoPanelView.h"
#include "game/scenes/DialogScaffold.h"
#include "game/scenes/GrownUpPanelBuilder.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <string>

namespace {

namespace Keys = Kestrune::Internationalization::LocalizationKeys;
using GrownUpPanel::PHONE_SCALE;
using GrownUpPanel::PlaceInPanel;

// The list of files fills the body right of the back button, two columns of three.
constexpr float LIST_LEFT = 320.0f;
constexpr float LIST_TOP = 330.0f;
constexpr float ENTRY_WIDTH = 500.0f;
constexpr float ENTRY_HEIGHT = 130.0f;
constexpr float ENTRY_GAP = 22.0f;
constexpr float ENTRY_SLICE = 48.0f;
const engine::Color MESSAGE_TEXT{0.62f, 0.18f, 0.08f, 1.0f};

engine::SceneObject& Region(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, float left,
                            float top, float right, float bottom)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    PlaceInPanel(engine::RectTransform::On(object), left, top, right, bottom);
    return object;
}

} // namespace

PhotoPanelView& BuildPhotoPanel(engine::Scene& scene, engine::SceneObject& parent)
{
    const GrownUpPanel::Parts panel =
        GrownUpPanel::Build(scene, parent, "PhotoPanel", Keys::PHOTOS_TITLE, Keys::PHOTOS_ADD_INSTRUCTION);
    auto& view = panel.Root->AddComponent<PhotoPanelView>();
    PhotoPanelView::Parts parts;
    parts.BackButton = panel.BackButton;
    parts.BackgroundButton = panel.BackgroundButton;
    parts.Gate = panel.Gate;
    parts.AddInstruction = panel.GateInstruction;

    // The removal's instruction in the same place as the adding one; the view shows one of them.
    engine::SceneObject& remove = Region(scene, *panel.Panel, "RemoveInstruction", 860.0f, 660.0f, 1340.0f, 925.0f);
    GrownUpPanel::AddLocalizedLabel(remove, Keys::PHOTOS_REMOVE_INSTRUCTION, 40.0f * PHONE_SCALE,
        GrownUpPanel::BODY_TEXT, true, engine::TextAlignment::Center);
    parts.RemoveInstruction = &remove;

    engine::SceneObject& chooser = Region(scene, *panel.Panel, "Chooser", 0.0f, 0.0f, GrownUpPanel::PIXELS.x,
        GrownUpPanel::PIXELS.y);
    parts.Chooser = &chooser;
    engine::SceneObject& choose = Region(scene, chooser, "Choose", LIST_LEFT, 200.0f, 1340.0f, 310.0f);
    GrownUpPanel::AddLocalizedLabel(choose, Keys::PHOTOS_CHOOSE, 44.0f * PHONE_SCALE, GrownUpPanel::BODY_TEXT, true,
        engine::TextAlignment::Left);
    engine::SceneObject& none = Region(scene, chooser, "NoneFound", LIST_LEFT, 360.0f, 1340.0f, 470.0f);
    GrownUpPanel::AddLocalizedLabel(none, Keys::PHOTOS_NONE_FOUND, 40.0f * PHONE_SCALE, GrownUpPanel::BODY_TEXT, false,
        engine::TextAlignment::Left);
    parts.NoneFound = &none;
    engine::SceneObject& cannot = Region(scene, chooser, "CannotUse", LIST_LEFT, 800.0f, 1340.0f, 930.0f);
    GrownUpPanel::AddLocalizedLabel(cannot, Keys::PHOTOS_CANNOT_USE, 40.0f * PHONE_SCALE, MESSAGE_TEXT, true,
        engine::TextAlignment::Left);
    parts.CannotUse = &cannot;

    const std::optional<engine::Sprite> entrySprite = DialogScaffold::LoadUiSprite("PhotoPanelBuilder", "photo_file_entry");
    for (std::size_t i = 0; i < PhotoPanelView::LISTED_FILES; ++i) {
        const float left = LIST_LEFT + float(i % 2) * (ENTRY_WIDTH + ENTRY_GAP);
        const float top = LIST_TOP + float(i / 2) * (ENTRY_HEIGHT + ENTRY_GAP);
        engine::SceneObject& entry =
            Region(scene, chooser, "File" + std::to_string(i), left, top, left + ENTRY_WIDTH, top + ENTRY_HEIGHT);
        auto& image = entry.AddComponent<engine::Image>();
        image.SetSprite(entrySprite);
        image.SetBorder(engine::SliceBorder{ENTRY_SLICE, ENTRY_SLICE, ENTRY_SLICE, ENTRY_SLICE});
        parts.Files[i] = &entry.AddComponent<engine::Button>();
        engine::SceneObject& name = Region(scene, entry, "Name", 0.0f, 0.0f, 0.0f, 0.0f);
        engine::RectTransform& nameRect = engine::RectTransform::On(name);
        nameRect.Stretch();
        nameRect.SetOffsetMin({40.0f, 10.0f});
        nameRect.SetOffsetMax({-40.0f, -10.0f});
        auto& label = name.AddComponent<engine::Label>();
        label.SetFontSize(40.0f * PHONE_SCALE);
        label.SetMinFontSize(20.0f * PHONE_SCALE);
        label.SetColor(GrownUpPanel::BODY_TEXT);
        label.SetWrap(false);
        label.SetAlignment(engine::TextAlignment::Center);
        label.SetVerticalAlign(engine::VerticalAlignment::Middle);
        label.SetRaycastTarget(false);
        parts.FileNames[i] = &label;
    }
    chooser.SetActive(false);
    view.SetParts(parts);
    return view;
}
