#include "game/menus/PhotoPanelView.h"

#include "game/app/AudioManager.h"
#include "game/app/OwnPhotos.h"
#include "game/app/PictureFolder.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/ParentalGate.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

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
    for (const auto* button : {&_parts.BackButton, &_parts.BackgroundButton}) {
        if (engine::Button* b = button->Get()) GUIHelper::Connect(*b, close);
        else engine::Log::Error("PhotoPanelView: a back button is not set");
    }
    for (std::size_t i = 0; i < LISTED_FILES; ++i) {
        engine::Button* file = _parts.Files[i].Get();
        if (!file) continue;
        GUIHelper::Connect(*file, [self, i] {
            PhotoPanelView* view = self.Get();
            if (!view || i >= view->_listed.size()) return;
            AudioManager::PlayClick();
            view->AddFile(view->_listed[i]);
        });
    }
    if (ParentalGate* gate = _parts.Gate.Get()) {
        gate->Initialize();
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
    _removing.clear();
    Owner().SetActive(true);
    SetShown(_parts.AddInstruction, true);
    SetShown(_parts.RemoveInstruction, false);
    SetShown(_parts.Chooser, false);
    if (ParentalGate* gate = _parts.Gate.Get()) {
        gate->Owner().SetActive(true);
        gate->ResetTargetHoldTime();
    }
}

void PhotoPanelView::OpenToRemove(const std::string& id)
{
    OpenToAdd();
    _removing = id;
    SetShown(_parts.AddInstruction, false);
    SetShown(_parts.RemoveInstruction, true);
}

void PhotoPanelView::Close()
{
    _removing.clear();
    _listed.clear();
    if (ParentalGate* gate = _parts.Gate.Get()) gate->ResetTargetHoldTime();
    Owner().SetActive(false);
}

void PhotoPanelView::OnGateOpened()
{
    if (_removing.empty()) {
        ShowChooser();
        return;
    }
    const std::string id = _removing;
    OwnPhotos::Instance().Remove(id);
    engine::Log::Info("PhotoPanelView: removed the photo " + id);
    Close();
    if (_changed) _changed(id, false);
}

void PhotoPanelView::ShowChooser()
{
    if (ParentalGate* gate = _parts.Gate.Get()) gate->Owner().SetActive(false);
    SetShown(_parts.AddInstruction, false);
    SetShown(_parts.Chooser, true);
    SetShown(_parts.CannotUse, false);
    _listed = PictureFolder::Pictures(PictureFolder::Find(), LISTED_FILES);
    SetShown(_parts.NoneFound, _listed.empty());
    for (std::size_t i = 0; i < LISTED_FILES; ++i) {
        engine::Button* file = _parts.Files[i].Get();
        if (!file) continue;
        const bool listed = i < _listed.size();
        file->Owner().SetActive(listed);
        if (engine::Label* name = _parts.FileNames[i].Get(); name && listed) name->SetText(_listed[i].filename().string());
    }
}

bool PhotoPanelView::AddFile(const std::filesystem::path& file)
{
    std::string message;
    const std::optional<std::string> id = OwnPhotos::Instance().AddFile(file, {}, message);
    if (!id) {
        engine::Log::Warning("PhotoPanelView: " + message);
        SetShown(_parts.CannotUse, true);
        return false;
    }
    engine::Log::Info("PhotoPanelView: added " + file.string() + " as " + *id);
    Close();
    if (_changed) _changed(*id, true);
    return true;
}

void PhotoPanelView::Update()
{
    // Only past the gate: a file dropped anywhere else is not a grown-up's choice of photo.
    engine::SceneObject* chooser = _parts.Chooser.Get();
    if (!chooser || !chooser->ActiveSelf()) return;
    for (const std::string& file : GetInput().DroppedFiles()) {
        if (AddFile(file)) break;
    }
}
