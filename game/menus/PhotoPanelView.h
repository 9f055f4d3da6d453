#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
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

// The grown-ups' panel for own photos. Opened to add a photo (from the gallery's last entry) or
// to remove one (from a photo's detail view), it shows the hold gate first; a child who taps it
// meets the gate and nothing else. Past the gate it either lists the newest pictures of the
// user's pictures folder and takes a picture file dropped on the window, adding the one chosen,
// or removes the photo it was opened for. A file it cannot use leaves the panel open with a
// message, and a warning naming the file goes to the log.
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

    // Adds the file as the chosen photo: true (and the panel closes) when it was added.
    bool AddFile(const std::filesystem::path& file);

    void Update() override;

private:
    void OnGateOpened();
    void ShowChooser();

    struct Refs {
        engine::Ref<engine::Button> BackButton, BackgroundButton;
        engine::Ref<ParentalGate> Gate;
        engine::Ref<engine::SceneObject> AddInstruction, RemoveInstruction, Chooser, NoneFound, CannotUse;
        std::array<engine::Ref<engine::Button>, LISTED_FILES> Files;
        std::array<engine::Ref<engine::Label>, LISTED_FILES> FileNames;
    } _parts;
    std::function<void(const std::string&, bool)> _changed;
    std::string _removing;
    std::vector<std::filesystem::path> _listed;
};
