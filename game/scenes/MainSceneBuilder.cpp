#include "game/scenes/MainSceneBuilder.h"

#include "game/app/App.h"
#include "game/core/BackgroundSprites.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/menus/TitleScreenView.h"
#include "game/scenes/DetailViewBuilder.h"
#include "game/scenes/GalleryBuilder.h"
#include "game/scenes/PlayRootBuilder.h"
#include "game/menus/PhotoPanelView.h"
#include "game/scenes/PhotoPanelBuilder.h"
#include "game/scenes/PrivacyPanelBuilder.h"
#include "game/scenes/QuitDialogBuilder.h"
#include "game/scenes/TitleScreenBuilder.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"

namespace {

// Above the in-game menu's canvas: the main menu fades in over the board and its menu.
constexpr int MAIN_MENU_SORT_ORDER = 0;

// The panels under the main menu, later siblings drawn on top: gallery, detail view, title, then
// the privacy panel and the quit dialog above the title.
void BuildMenuPanels(engine::Scene& scene, MainMenu& menu)
{
    engine::SceneObject& parent = menu.Owner();
    menu.GalleryView = &BuildGallery(scene, parent);
    menu.DetailView = &BuildDetailView(scene, parent);
    menu.TitleScreenView = &BuildTitleScreen(scene, parent);
    menu.PrivacyPolicyView = &BuildPrivacyPanel(scene, parent);
    menu.PhotoPanelView = &BuildPhotoPanel(scene, parent);
    menu.QuitGameView = &BuildQuitDialog(scene, parent);
}

} // namespace

void BuildMainScene(engine::Scene& scene)
{
    // Every screen is built now, but only the title is shown: its pictures decode (the splash
    // started them; a scene built without one starts them here), the others' once one of them
    // is needed, so the title comes up and settles without decoding pictures nobody sees yet.
    PrefetchTitleScreenPictures();
    BackgroundSprites::HoldBackUntilNeeded();
    // The play root brings the main camera; it is hidden until a puzzle is played.
    Game& game = BuildPlayRoot(scene);

    engine::Canvas& canvas = engine::CreateCanvas(scene, "MainMenuCanvas", MAIN_MENU_SORT_ORDER);
    MainMenu& menu = BuildMainMenuRoot(canvas.Owner());
    BuildMenuPanels(scene, menu);
    // The title is shown first, so it comes with its pictures; each other screen waits for what
    // it lacks when it opens.
    if (TitleScreenView* title = menu.TitleScreenView.Get()) BackgroundSprites::WaitForPictures(title->Owner());

    // Created last, so that every other component of the scene has awoken when the application
    // root's start-up initialises the menus and the play root.
    engine::SceneObject& appObject = scene.CreateObject("App");
    App& app = appObject.AddComponent<App>();
    app.MainMenu = &menu;
    app.Game = &game;
}
