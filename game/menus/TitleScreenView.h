#pragma once

#include "game/menus/FadeCanvasGroup.h"

#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Button;
class SceneObject;
}

// The first screen of the menus: one big play button per picture edition, leading to that
// edition's gallery, and the grown-ups' button to the privacy panel. Its background picture is
// scaled once to cover the screen's aspect ratio.
class TitleScreenView : public FadeCanvasGroup {
public:
    static constexpr const char* EDITION_COMICS = "Comics";
    static constexpr const char* EDITION_ANIMALS = "Animals";
    // The background is 4:3; it is scaled by the screen's aspect over 4/3, never below this.
    static constexpr float MINIMUM_BACKGROUND_SCALE = 1.1042416f;

    // Set when the title is assembled.
    engine::Ref<engine::Button> PlayButtonComics;
    engine::Ref<engine::Button> PlayButtonAnimals;
    engine::Ref<engine::Button> PrivacyPolicyButton;
    void SetBackground(engine::SceneObject& background);

    // Called once from the main menu: alpha group, shown, buttons wired, background scaled.
    void Initialize();
    void SetVisible(bool visible);
    // True when a tap on a play button would be taken now: the title is shown, its button
    // pressable and no transition blocks the interface.
    bool TakesTaps() const;

    // The background's scale for a screen of this many pixels (values below 1 count as 1).
    static float BackgroundScale(int screenWidth, int screenHeight);

protected:
    void Update() override;

private:
    // The action of both play buttons: the edition's gallery is shown beneath, the title fades.
    void ShowGallery(const std::string& edition);
    void OnPrivacyPolicyButton();
    void ScaleBackground();

    engine::Ref<engine::SceneObject> _background;
    bool _saidItTakesTaps = false;
};
