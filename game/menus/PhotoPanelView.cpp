/*
 * Leads a grown-up from the hold gate either to removing a photo or through choosing, reading,
 * framing and storing one. OwnPhotos reads and stores, and answers through callbacks that carry a
 * Ref to the panel and the value of _opening they started under; a changed value shows that the
 * answer belongs to an earlier opening. _busy and _draft decide what input counts: a file is taken
 * only while not busy, and Confirm and Cancel also need a draft. SetParts has to come before
 * Initialize, which wires only the parts it finds.
 */
#include "game/menus/PhotoPanelView.h"

#include "game/app/AudioManager.h"
#include "game/app/OwnPhotos.h"
#include "game/app/PictureFolder.h"
#include "game/core/BackgroundSprites.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PhotoCropView.h"

#include "engine/scene/Transform.h"

#include "engine/time/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/input/Input.h"
#include "engine/platform/IDevice.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace {

// A part that is unset or gone is skipped, so callers need not check for it.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

} // namespace

void PhotoPanelView::SetParts(const Parts& parts)
{
    _parts.BackButton = parts.BackButton;
    _parts.BackgroundButton = parts.BackgroundButton;
    _parts.Gate = parts.Gate;
    _parts.AddInstruction = parts.AddInstruction;
    _parts.RemoveInstruction = parts.RemoveInstruction;
    _parts.Chooser = parts.Chooser;
    _parts.NoneFound = parts.NoneFound;
    _parts.CannotUse = parts.CannotUse;
    _parts.Busy = parts.Busy;
    _parts.Cropping = parts.Cropping;
    _parts.Crop = parts.Crop;
    _parts.Confirm = parts.Confirm;
    _parts.Cancel = parts.Cancel;
    _parts.ChooseButton = parts.ChooseButton;
    // A button and a label with the same index belong to the same listed file.
    for (std::size_t i = 0; i < LISTED_FILES; ++i) {
        _parts.Files[i] = parts.Files[i];
        _parts.FileNames[i] = parts.FileNames[i];
    }
}

void PhotoPanelView::Initialize(std::function<void(const std::string& id, bool added)> changed)
{
    _changed = std::move(changed);
    const engine::Ref<PhotoPanelView> self(this);
    const auto close = [self] {
        if (PhotoPanelView* view = self.Get()) {
            AudioManager::PlayClick();
            view->Close();
        }
    };
    // The two ways back are expected in every panel, so a missing one is logged; the file, choose,
    // confirm and cancel buttons may be absent.
    for (const auto* button : {&_parts.BackButton, &_parts.BackgroundButton}) {
        if (engine::Button* b = button->Get()) GUIHelper::Connect(*b, close);
        else engine::Log::Error("PhotoPanelView: a back button is not set");
    }
    for (std::size_t i = 0; i < LISTED_FILES; ++i) {
        engine::Button* file = _parts.Files[i].Get();
        if (!file) continue;
        // The button remembers its index, not a file, because ShowChooser refills the list each
        // time. The bounds check covers a click when the list has become shorter or empty.
        GUIHelper::Connect(*file, [self, i] {
            PhotoPanelView* view = self.Get();
            if (!view || i >= view->_listed.size()) return;
            AudioManager::PlayClick();
            view->AddFile(view->_listed[i]);
        });
    }
    if (engine::Button* choose = _parts.ChooseButton.Get()) {
        GUIHelper::Connect(*choose, [self] {
            PhotoPanelView* view = self.Get();
            if (!view || view->_busy) return;
            AudioManager::PlayClick();
            // The choice comes back as a dropped file.
            view->Device().OpenPictureChooser();
        });
    }
    if (engine::Button* confirm = _parts.Confirm.Get()) {
        GUIHelper::Connect(*confirm, [self] {
            if (PhotoPanelView* view = self.Get()) view->Confirm();
        });
    }
    if (engine::Button* cancel = _parts.Cancel.Get()) {
        GUIHelper::Connect(*cancel, [self] {
            if (PhotoPanelView* view = self.Get()) view->Cancel();
        });
    }
    if (ParentalGate* gate = _parts.Gate.Get()) {
        gate->Initialize();
        // The gate's tap series gets the same close action as the back buttons.
        gate->SetCallbacks(
            [self] {
                if (PhotoPanelView* view = self.Get()) view->OnGateOpened();
            },
            close);
    } else {
        engine::Log::Error("PhotoPanelView: the parental gate is not set");
    }
    Owner().SetActive(false);
}

bool PhotoPanelView::IsOpen() const { return Owner().ActiveSelf(); }

void PhotoPanelView::OpenToAdd()
{
    // Counting here as well as in Close cuts off a reading begun earlier, even if the panel is
    // opened again without being closed.
    ++_opening;
    _removing.clear();
    SetBusy(false);
    // The panel's pictures (its gate, the chooser and crop screens) decode as it opens.
    BackgroundSprites::WaitForEveryPicture(Owner());
    Owner().SetActive(true);
    SetShown(_parts.AddInstruction, true);
    SetShown(_parts.RemoveInstruction, false);
    SetShown(_parts.Chooser, false);
    SetShown(_parts.Cropping, false);
    if (ParentalGate* gate = _parts.Gate.Get()) {
        // ShowChooser hides the gate, so it has to be shown again for each opening, or a second
        // opening would offer no way on.
        gate->Owner().SetActive(true);
        gate->ResetTargetHoldTime();
    }
}

void PhotoPanelView::OpenToRemove(const std::string& id)
{
    OpenToAdd();
    // This has to follow OpenToAdd, which clears _removing; set earlier, the identifier would be
    // lost and the gate would lead to the chooser.
    _removing = id;
    SetShown(_parts.AddInstruction, false);
    SetShown(_parts.RemoveInstruction, true);
}

void PhotoPanelView::Close()
{
    // If a reading starts under 1, closing makes the count 2 and its answer is dropped on arrival.
    ++_opening;
    SetBusy(false);
    _removing.clear();
    _listed.clear();
    _draft.reset();
    if (PhotoCropView* crop = _parts.Crop.Get()) crop->Clear();
    if (ParentalGate* gate = _parts.Gate.Get()) gate->ResetTargetHoldTime();
    Owner().SetActive(false);
}

// An empty _removing means the panel was opened to add.
void PhotoPanelView::OnGateOpened()
{
    if (_removing.empty()) {
        ShowChooser();
        return;
    }
    // A copy is needed because Close clears _removing before the identifier is passed to _changed.
    const std::string id = _removing;
    OwnPhotos::Instance().Remove(id);
    engine::Log::Info("PhotoPanelView: removed the photo " + id);
    Close();
    if (_changed) _changed(id, false);
}

// Reached from the gate and also from Cancel, so it sets every part of the screen anew, including
// an old refusal message, and reads the folder again.
void PhotoPanelView::ShowChooser()
{
    if (ParentalGate* gate = _parts.Gate.Get()) gate->Owner().SetActive(false);
    SetShown(_parts.AddInstruction, false);
    SetShown(_parts.Chooser, true);
    SetShown(_parts.CannotUse, false);
    SetShown(_parts.Cropping, false);
    const bool systemChooser = Device().HasPictureChooser();
    if (engine::Button* choose = _parts.ChooseButton.Get()) choose->Owner().SetActive(systemChooser);
    _listed.clear();
    if (!systemChooser) _listed = PictureFolder::Pictures(PictureFolder::Find(), LISTED_FILES);
    // The message belongs to the list only; with a system chooser the list is left empty on
    // purpose.
    SetShown(_parts.NoneFound, !systemChooser && _listed.empty());
    for (std::size_t i = 0; i < LISTED_FILES; ++i) {
        engine::Button* file = _parts.Files[i].Get();
        if (!file) continue;
        // With two pictures found, buttons 0 and 1 are shown and 2 to 5 hidden. A name is read
        // only for a listed index, as the list has no entry beyond it.
        const bool listed = i < _listed.size();
        file->Owner().SetActive(listed);
        if (engine::Label* name = _parts.FileNames[i].Get(); name && listed) name->SetText(_listed[i].filename().string());
    }
}

// Ending the busy state only hides the sign: the caller has to show the next screen itself, as
// Refuse and ShowCropping do.
void PhotoPanelView::SetBusy(bool busy)
{
    _busy = busy;
    SetShown(_parts.Busy, busy);
    // Only the sign shows while busy: the list and drops wait, so a second choice is ignored,
    // and the frame's buttons are not pressed twice.
    if (busy) {
        SetShown(_parts.Chooser, false);
        SetShown(_parts.Cropping, false);
    }
}

// Goes back to the chooser with the list as it was, so another file can be picked at once. After a
// failed storing the draft is already gone and the photo has to be chosen again.
void PhotoPanelView::Refuse(const std::string& message)
{
    SetBusy(false);
    engine::Log::Warning("PhotoPanelView: " + message);
    SetShown(_parts.Chooser, true);
    SetShown(_parts.CannotUse, true);
}

// False also when OwnPhotos does not start the reading; the panel then stays as it was.
bool PhotoPanelView::AddFile(const std::filesystem::path& file)
{
    if (_busy) return false;
    const engine::Ref<PhotoPanelView> self(this);
    const std::uint64_t opening = _opening;
    const bool started = OwnPhotos::Instance().StartReading(file,
        [self, opening](std::shared_ptr<PhotoDraft> draft, const std::string& message) {
            PhotoPanelView* view = self.Get();
            // A photo read after its panel was closed is let go.
            if (!view || view->_opening != opening) return;
            // No draft means the reading failed, and the message tells why.
            if (!draft) {
                view->Refuse(message);
                return;
            }
            view->ShowCropping(std::move(draft));
        });
    if (!started) return false;
    engine::Log::Info("PhotoPanelView: reading " + file.string());
    // The sign is set after the start, so the answer has to come after StartReading has returned;
    // an answer given during the call would have its end of the busy state undone here.
    SetBusy(true);
    return true;
}

bool PhotoPanelView::IsCropping() const
{
    const engine::SceneObject* cropping = _parts.Cropping.Get();
    return cropping && cropping->ActiveSelf();
}

void PhotoPanelView::ShowCropping(std::shared_ptr<PhotoDraft> draft)
{
    SetBusy(false);
    SetShown(_parts.Cropping, true);
    if (PhotoCropView* crop = _parts.Crop.Get()) {
        // The preview's pixels are moved out into the texture, so the draft kept below no longer
        // holds them. This has to happen before the draft is stored in _draft, which allows
        // reading only. The frame is worked out from the upright photo's size, as the preview may
        // have another.
        auto preview = std::make_shared<engine::Texture>("PhotoPreview", std::move(draft->Preview));
        crop->Show(std::move(preview), draft->Upright.Width, draft->Upright.Height, OwnPhotos::PICTURE_WIDTH,
            OwnPhotos::PICTURE_HEIGHT);
    }
    _draft = std::move(draft);
}

void PhotoPanelView::Cancel()
{
    if (_busy || !_draft) return;
    AudioManager::PlayClick();
    _draft.reset();
    if (PhotoCropView* crop = _parts.Crop.Get()) crop->Clear();
    ShowChooser();
}

void PhotoPanelView::Confirm()
{
    if (_busy || !_draft) return;
    AudioManager::PlayClick();
    const PhotoCropView* cropView = _parts.Crop.Get();
    // Without a crop view the photo is cut at the default place.
    const engine::PhotoCrop crop = cropView ? cropView->Crop() : engine::PhotoCrop{};
    const engine::Ref<PhotoPanelView> self(this);
    const std::uint64_t opening = _opening;
    // Copied because _draft is reset below, before the answer needs the name for the log.
    const std::string fileName = _draft->FileName;
    const bool started = OwnPhotos::Instance().StartKeeping(_draft, crop,
        [self, opening, fileName](const std::optional<std::string>& id, const std::string& message) {
            PhotoPanelView* view = self.Get();
            if (!view) return;
            const bool current = view->_opening == opening;
            if (!id) {
                if (current) view->Refuse(message);
                else engine::Log::Warning("PhotoPanelView: " + message);
                return;
            }
            engine::Log::Info("PhotoPanelView: added " + fileName + " as " + *id);
            // Closing only the same opening keeps a late answer from shutting a panel that has
            // been opened again since.
            if (current) view->Close();
            // The gallery shows the new photo even when the panel was closed meanwhile.
            if (view->_changed) view->_changed(*id, true);
        });
    // If storing does not start, the draft and the frame screen stay, so the tick can be pressed
    // again.
    if (!started) return;
    _draft.reset();
    SetBusy(true);
}

void PhotoPanelView::Update()
{
    // The busy sign turns a full round every second and a half, in real time.
    if (_busy) {
        if (engine::SceneObject* busy = _parts.Busy.Get()) {
            engine::Transform& turn = busy->Transform();
            // 240 degrees a second times 1.5 seconds makes 360. The remainder keeps the angle
            // small however long the sign turns.
            turn.SetLocalRotation(std::fmod(turn.LocalRotation() - 240.0f * Time().UnscaledDeltaTime(), 360.0f));
        }
    }
    // Only past the gate: a file dropped anywhere else is not a grown-up's choice of photo.
    engine::SceneObject* chooser = _parts.Chooser.Get();
    if (!chooser || !chooser->ActiveSelf()) return;
    for (const std::string& file : GetInput().DroppedFiles()) {
        // The first file whose reading starts is taken and the rest of the same drop is ignored;
        // one that does not start leaves the turn to the next.
        if (AddFile(file)) break;
    }
}
