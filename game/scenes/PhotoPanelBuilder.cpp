/*
 * Assembles the grown-ups' photo dialog on the shared panel and hands its pieces to
 * PhotoPanelView. GrownUpPanel::Build supplies the panel, back button, gate and first instruction;
 * the chooser, the cropping screen and the busy sign are then added as children of that panel, and
 * all three start hidden. The pieces are gathered in one PhotoPanelView::Parts, which is filled
 * step by step, partly by BuildCropping, and passed on at the end. The chooser and cropping layers
 * cover the whole panel, so regions inside them can still be given in panel pixels.
 */
#include "game/scenes/PhotoPanelBuilder.h"

#include "game/localisation/LocalizationKeys.h"
#include "game/menus/PhotoCropView.h"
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
// Columns start at x 320 and 842 and end at 1342; three rows start at y 330, 482 and 634 and end
// at 764. The CannotUse message begins at 800, so a taller entry or gap soon runs into it.
constexpr float LIST_TOP = 330.0f;
constexpr float ENTRY_WIDTH = 500.0f;
constexpr float ENTRY_HEIGHT = 130.0f;
constexpr float ENTRY_GAP = 22.0f;
constexpr float ENTRY_SLICE = 48.0f;
constexpr float BUSY_SIDE = 200.0f;
constexpr engine::Vector2 CHOOSE_SIZE{480.0f, 360.0f};
// The frame placing screen, in panel pixels.
constexpr float CROP_LEFT = 320.0f;
constexpr float CROP_TOP = 240.0f;
constexpr float CROP_RIGHT = 1110.0f;
constexpr float CROP_BOTTOM = 930.0f;
// The centre of both round buttons: with a side of 190 they span x 1150 to 1340, 40 pixels clear
// of CROP_RIGHT.
constexpr float CROP_BUTTON_X = 1245.0f;
constexpr float CROP_BUTTON_SIDE = 190.0f;
constexpr float FRAME_SLICE = 48.0f;
const engine::Color CROP_SHADE{0.05f, 0.1f, 0.12f, 0.55f};
const engine::Color MESSAGE_TEXT{0.62f, 0.18f, 0.08f, 1.0f};

// Creates a child placed by panel pixels. The numbers hold only if `parent` covers the whole
// panel, since the rectangle is anchored within its parent; under a smaller parent the same
// numbers would land elsewhere.
engine::SceneObject& Region(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, float left,
                            float top, float right, float bottom)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    PlaceInPanel(engine::RectTransform::On(object), left, top, right, bottom);
    return object;
}

// The frame placing screen: the photo fills the body right of the back button, and the tick
// (take this cut) and the cross (choose another) stand beside it on the right.
void BuildCropping(engine::Scene& scene, engine::SceneObject& panel, PhotoPanelView::Parts& parts)
{
    // A layer as large as the panel, so its children keep panel pixels and one SetActive shows or
    // hides the whole screen.
    engine::SceneObject& cropping = Region(scene, panel, "Cropping", 0.0f, 0.0f, GrownUpPanel::PIXELS.x,
        GrownUpPanel::PIXELS.y);
    parts.Cropping = &cropping;
    engine::SceneObject& area = Region(scene, cropping, "CropArea", CROP_LEFT, CROP_TOP, CROP_RIGHT, CROP_BOTTOM);
    auto& view = area.AddComponent<PhotoCropView>();
    PhotoCropView::Parts crop;
    engine::SceneObject& picture = engine::CreateUiObject(scene, "Picture", &area);
    crop.Picture = &picture.AddComponent<engine::Image>();
    // The shades and the frame lie over the picture and never take a touch: a drag anywhere on
    // the photo moves the frame.
    const char* shadeNames[] = {"ShadeLeft", "ShadeRight", "ShadeAbove", "ShadeBelow"};
    // The index ties each shade to its side in the order left, right, above, below, so the names
    // must stay in that order and Shades must not outgrow them. No rectangle is set here; as
    // children of the picture the shades are placed relative to it.
    for (std::size_t i = 0; i < crop.Shades.size(); ++i) {
        engine::SceneObject& shade = engine::CreateUiObject(scene, shadeNames[i], &picture);
        auto& image = shade.AddComponent<engine::Image>();
        image.SetColor(CROP_SHADE);
        image.SetRaycastTarget(false);
        crop.Shades[i] = &image;
    }
    // Created after the shades, so as a later sibling it is drawn over them.
    engine::SceneObject& frame = engine::CreateUiObject(scene, "Frame", &picture);
    auto& frameImage = frame.AddComponent<engine::Image>();
    frameImage.SetSprite(DialogScaffold::LoadUiSprite("PhotoPanelBuilder", "photo_crop_frame"));
    // Nine-slice borders keep the corners undistorted when the frame is stretched to another size.
    frameImage.SetBorder(engine::SliceBorder{FRAME_SLICE, FRAME_SLICE, FRAME_SLICE, FRAME_SLICE});
    frameImage.SetRaycastTarget(false);
    crop.Frame = &frameImage;
    view.SetParts(crop);
    parts.Crop = &view;

    // Builds a square button around CROP_BUTTON_X at the given height. The tick at 420 spans y 325
    // to 515 and the cross at 760 spans 665 to 855, which leaves 150 pixels between them.
    const auto roundButton = [&](const std::string& name, const char* sprite, float centreY) {
        engine::SceneObject& object = Region(scene, cropping, name, CROP_BUTTON_X - CROP_BUTTON_SIDE / 2.0f,
            centreY - CROP_BUTTON_SIDE / 2.0f, CROP_BUTTON_X + CROP_BUTTON_SIDE / 2.0f, centreY + CROP_BUTTON_SIDE / 2.0f);
        auto& image = object.AddComponent<engine::Image>();
        image.SetSprite(DialogScaffold::LoadUiSprite("PhotoPanelBuilder", sprite));
        image.SetPreserveAspect(true);
        return &object.AddComponent<engine::Button>();
    };
    parts.Confirm = roundButton("ConfirmCrop", "button_yes", 420.0f);
    parts.Cancel = roundButton("CancelCrop", "button_no", 760.0f);
    cropping.SetActive(false);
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

    // Covers the whole panel like the cropping layer, so the two can be swapped as units while the
    // back button, a child of neither, stays.
    engine::SceneObject& chooser = Region(scene, *panel.Panel, "Chooser", 0.0f, 0.0f, GrownUpPanel::PIXELS.x,
        GrownUpPanel::PIXELS.y);
    parts.Chooser = &chooser;
    engine::SceneObject& choose = Region(scene, chooser, "Choose", LIST_LEFT, 200.0f, 1340.0f, 310.0f);
    GrownUpPanel::AddLocalizedLabel(choose, Keys::PHOTOS_CHOOSE, 44.0f * PHONE_SCALE, GrownUpPanel::BODY_TEXT, true,
        engine::TextAlignment::Left);
    // Lies over the list's first row (y 360 to 470 against 330 to 460), so the message and the
    // entries would overlap if shown together. It is not hidden on its own here.
    engine::SceneObject& none = Region(scene, chooser, "NoneFound", LIST_LEFT, 360.0f, 1340.0f, 470.0f);
    GrownUpPanel::AddLocalizedLabel(none, Keys::PHOTOS_NONE_FOUND, 40.0f * PHONE_SCALE, GrownUpPanel::BODY_TEXT, false,
        engine::TextAlignment::Left);
    parts.NoneFound = &none;
    engine::SceneObject& cannot = Region(scene, chooser, "CannotUse", LIST_LEFT, 800.0f, 1340.0f, 930.0f);
    GrownUpPanel::AddLocalizedLabel(cannot, Keys::PHOTOS_CANNOT_USE, 40.0f * PHONE_SCALE, MESSAGE_TEXT, true,
        engine::TextAlignment::Left);
    parts.CannotUse = &cannot;

    // Loaded once, outside the loop, and given to every entry.
    const std::optional<engine::Sprite> entrySprite = DialogScaffold::LoadUiSprite("PhotoPanelBuilder", "photo_file_entry");
    for (std::size_t i = 0; i < PhotoPanelView::LISTED_FILES; ++i) {
        // The remainder picks the column and the quotient the row, so files fill row by row: index
        // 3 gives column 1, row 1, which is left 842 and top 482.
        const float left = LIST_LEFT + float(i % 2) * (ENTRY_WIDTH + ENTRY_GAP);
        const float top = LIST_TOP + float(i / 2) * (ENTRY_HEIGHT + ENTRY_GAP);
        engine::SceneObject& entry =
            Region(scene, chooser, "File" + std::to_string(i), left, top, left + ENTRY_WIDTH, top + ENTRY_HEIGHT);
        auto& image = entry.AddComponent<engine::Image>();
        image.SetSprite(entrySprite);
        image.SetBorder(engine::SliceBorder{ENTRY_SLICE, ENTRY_SLICE, ENTRY_SLICE, ENTRY_SLICE});
        parts.Files[i] = &entry.AddComponent<engine::Button>();
        // The zero region is only a placeholder. An entry is smaller than the panel, so panel
        // pixels would not fit here; Stretch and the offsets below replace it with the entry's own
        // area, inset by 40 at the sides and 10 above and below.
        engine::SceneObject& name = Region(scene, entry, "Name", 0.0f, 0.0f, 0.0f, 0.0f);
        engine::RectTransform& nameRect = engine::RectTransform::On(name);
        nameRect.Stretch();
        nameRect.SetOffsetMin({40.0f, 10.0f});
        nameRect.SetOffsetMax({-40.0f, -10.0f});
        // A plain label instead of AddLocalizedLabel, because a file name has no localisation key.
        auto& label = name.AddComponent<engine::Label>();
        label.SetFontSize(40.0f * PHONE_SCALE);
        // With wrapping off, a long name has to shrink on its single line: from 52 down to 26 at
        // the phone scale of 1.3.
        label.SetMinFontSize(20.0f * PHONE_SCALE);
        label.SetColor(GrownUpPanel::BODY_TEXT);
        label.SetWrap(false);
        label.SetAlignment(engine::TextAlignment::Center);
        label.SetVerticalAlign(engine::VerticalAlignment::Middle);
        // The entry's image lies under the whole name and takes the touch for the button.
        label.SetRaycastTarget(false);
        parts.FileNames[i] = &label;
    }
    // Where the system has its own picture chooser, the camera entry of the gallery, larger,
    // opens it in place of the list.
    const float listRight = LIST_LEFT + 2.0f * ENTRY_WIDTH + ENTRY_GAP;
    const float listBottom = LIST_TOP + 3.0f * ENTRY_HEIGHT + 2.0f * ENTRY_GAP;
    // The middle of the list area: (320 + 1342) / 2 = 831 across and (330 + 764) / 2 = 547 down,
    // so the button spans 591 to 1071 by 367 to 727.
    const float chooseX = (LIST_LEFT + listRight) / 2.0f;
    const float chooseY = (LIST_TOP + listBottom) / 2.0f;
    engine::SceneObject& chooseButton = Region(scene, chooser, "ChoosePhoto", chooseX - CHOOSE_SIZE.x / 2.0f,
        chooseY - CHOOSE_SIZE.y / 2.0f, chooseX + CHOOSE_SIZE.x / 2.0f, chooseY + CHOOSE_SIZE.y / 2.0f);
    auto& chooseImage = chooseButton.AddComponent<engine::Image>();
    chooseImage.SetSprite(DialogScaffold::LoadUiSprite("PhotoPanelBuilder", "photo_add"));
    chooseImage.SetPreserveAspect(true);
    parts.ChooseButton = &chooseButton.AddComponent<engine::Button>();
    // The list entries stay active and this button does not, so the list is what the chooser
    // offers until the two are swapped.
    chooseButton.SetActive(false);

    BuildCropping(scene, *panel.Panel, parts);

    // The busy sign over the list's middle, turned by the view while a photo is read or stored.
    const float busyX = LIST_LEFT + ENTRY_WIDTH + ENTRY_GAP / 2.0f;
    // One and a half rows and one gap below the top: 330 + 195 + 22 = 547, the same centre as the
    // choose button.
    const float busyY = LIST_TOP + 1.5f * ENTRY_HEIGHT + ENTRY_GAP;
    // A child of the panel and not of the chooser, so it can show while either layer is hidden.
    // Being created after both, it is drawn above them.
    engine::SceneObject& busy = Region(scene, *panel.Panel, "Busy", busyX - BUSY_SIDE / 2.0f, busyY - BUSY_SIDE / 2.0f,
        busyX + BUSY_SIDE / 2.0f, busyY + BUSY_SIDE / 2.0f);
    auto& busyImage = busy.AddComponent<engine::Image>();
    busyImage.SetSprite(DialogScaffold::LoadUiSprite("PhotoPanelBuilder", "photo_busy"));
    busyImage.SetPreserveAspect(true);
    busyImage.SetRaycastTarget(false);
    busy.SetActive(false);
    parts.Busy = &busy;

    chooser.SetActive(false);
    // Handed over only now, when BuildCropping and the steps above have filled the parts; a piece
    // added later in this function would not be in what the view receives.
    view.SetParts(parts);
    return view;
}
