#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class SceneObject;
} // namespace engine
class ParentalGate;
class PhotoCropView;
struct PhotoDraft;

// The grown-ups' panel for own photos. Opened to add a photo (from the gallery's last entry) or
// to remove one (from a photo's detail view), it shows the hold gate first; a child who taps it
// meets the gate and nothing else. Past the gate it either lists the newest pictures of the
// user's pictures folder and takes a picture file dropped on the window, adding the one chosen,
// or removes the photo it was opened for. A chosen photo is read off the frame while a busy
// sign turns (other choices meanwhile are ignored), then shown with the motif's frame over it
// for the grown-up to drag into place; the tick stores it cut there, off the frame again, and
// the cross goes back to the list. A file it cannot use leaves the
// panel open with a message, and a warning naming the file goes to the log.
class PhotoPanelView : public engine::Component {
public:
    static constexpr std::size_t LISTED_FILES = 6;

    // Set when the panel is assembled.
    struct Parts {
        engine::Button* BackButton = nullptr;
        engine::Button* BackgroundButton = nullptr;
        ParentalGate* Gate = nullptr;
        engine::SceneObject* AddInstruction = nullptr;
        engine::SceneObject* RemoveInstruction = nullptr;
        engine::SceneObject* Chooser = nullptr;
        engine::SceneObject* NoneFound = nullptr;
        engine::SceneObject* CannotUse = nullptr;
        engine::SceneObject* Busy = nullptr;
        // Where the system has a picture chooser of its own (a browser), it stands for the list.
        engine::Button* ChooseButton = nullptr;
        // The frame placing screen: the photo with its frame, and its two buttons.
        engine::SceneObject* Cropping = nullptr;
        PhotoCropView* Crop = nullptr;
        engine::Button* Confirm = nullptr;
        engine::Button* Cancel = nullptr;
        std::array<engine::Button*, LISTED_FILES> Files{};
        std::array<engine::Label*, LISTED_FILES> FileNames{};
    };
    void SetParts(const Parts& parts);

    // Wires the buttons and the gate; hidden. `changed` runs after a photo was added (with its
    // identifier) or removed (with the removed one's).
    void Initialize(std::function<void(const std::string& id, bool added)> changed);

    void OpenToAdd();
    void OpenToRemove(const std::string& id);
    void Close();
    bool IsOpen() const;

    // Starts adding the file as the chosen photo: false while another is on its way. The panel
    // closes once the photo is stored.
    bool AddFile(const std::filesystem::path& file);
    bool IsBusy() const { return _busy; }
    // True while the grown-up places the frame on the chosen photo.
    bool IsCropping() const;
    // The frame placing screen's view, when the panel has one.
    PhotoCropView* Crop() const { return _parts.Crop.Get(); }

    void Update() override;

private:
    void OnGateOpened();
    void ShowChooser();
    void SetBusy(bool busy);
    // The chosen file could not be used: the message, and a warning naming the file.
    void Refuse(const std::string& message);
    void ShowCropping(std::shared_ptr<PhotoDraft> draft);
    void Confirm();
    void Cancel();

    struct Refs {
        engine::Ref<engine::Button> BackButton, BackgroundButton;
        engine::Ref<ParentalGate> Gate;
        engine::Ref<engine::SceneObject> AddInstruction, RemoveInstruction, Chooser, NoneFound, CannotUse, Busy, Cropping;
        engine::Ref<PhotoCropView> Crop;
        engine::Ref<engine::Button> Confirm, Cancel, ChooseButton;
        std::array<engine::Ref<engine::Button>, LISTED_FILES> Files;
        std::array<engine::Ref<engine::Label>, LISTED_FILES> FileNames;
    } _parts;
    std::function<void(const std::string&, bool)> _changed;
    std::string _removing;
    std::vector<std::filesystem::path> _listed;
    // The chosen photo while its frame is placed.
    std::shared_ptr<const PhotoDraft> _draft;
    bool _busy = false;
    // Counts the panel's openings: a photo read for an earlier one is not offered to this one.
    std::uint64_t _opening = 0;
};
