#pragma once

#include "game/menus/FadeCanvasGroup.h"

#include "engine/scene/Ref.h"

class DetailView;
class GalleryView;
class PhotoPanelView;
class PrivacyPolicyView;
class QuitGameView;
class TitleScreenView;

// The root panel of the menus, drawn above the puzzle game: the title screen, the gallery, the
// motif detail view, the privacy panel and the quit dialog lie under it. It fades away over a
// prepared game and back in when the game is left; the panels under it keep their own shown
// state, so leaving a game returns to the gallery as it was. Panels reach each other through
// Instance().
class MainMenu : public FadeCanvasGroup {
public:
    // Set when the main scene is assembled.
    engine::Ref<::TitleScreenView> TitleScreenView;
    engine::Ref<::PrivacyPolicyView> PrivacyPolicyView;
    engine::Ref<::QuitGameView> QuitGameView;
    engine::Ref<::GalleryView> GalleryView;
    engine::Ref<::DetailView> DetailView;
    engine::Ref<::PhotoPanelView> PhotoPanelView;

    // The one main menu, set by Initialize; nullptr before and once its object is gone.
    static MainMenu* Instance();

    // Called once at start-up: the own alpha group, Instance, then the title, privacy panel, quit
    // dialog, gallery and detail view in that order. Neither shows nor hides the menu.
    void Initialize();
    // Shows or hides the menu's object with everything under it.
    void SetVisible(bool visible);

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    static inline engine::Ref<MainMenu> _instance;
};
