#include "game/menus/MainMenu.h"

#include "game/core/BackgroundSprites.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/PhotoPanelView.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/menus/TitleScreenView.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&MainMenu::ResetStatics);
    return true;
}();

// A panel reference the scene did not set is a wiring fault of the menu.
template <class T>
T* Panel(const engine::Ref<T>& panel, const char* name)
{
    T* view = panel.Get();
    if (!view) engine::Log::Error(std::string("MainMenu: the ") + name + " is not set");
    return view;
}

} // namespace

MainMenu* MainMenu::Instance()
{
    return _instance.Get();
}

void MainMenu::ResetStatics()
{
    _instance = nullptr;
}

void MainMenu::Initialize()
{
    (void)REGISTERED;
    FadeCanvasGroup::Initialize();
    _instance = this;
    if (::TitleScreenView* title = Panel(TitleScreenView, "title screen")) title->Initialize();
    if (::PrivacyPolicyView* privacy = Panel(PrivacyPolicyView, "privacy-policy panel")) privacy->Initialize();
    if (::QuitGameView* quit = Panel(QuitGameView, "quit dialog")) quit->Initialize();
    if (::GalleryView* gallery = Panel(GalleryView, "gallery")) gallery->Initialize();
    if (::DetailView* detail = Panel(DetailView, "detail view")) detail->Initalize();
    if (::PhotoPanelView* photos = Panel(PhotoPanelView, "photo panel")) {
        photos->Initialize([](const std::string&, bool added) {
            MainMenu* menu = MainMenu::Instance();
            if (!menu) return;
            // A removed photo's detail view closes; the gallery shows the photos as they are now.
            if (::DetailView* detail = menu->DetailView.Get(); detail && !added) detail->Hide(true);
            if (::GalleryView* gallery = menu->GalleryView.Get()) gallery->RefreshPhotos();
        });
    }
}

void MainMenu::SetVisible(bool visible)
{
    // Back from a game, the pictures of the screens it shows decode again first (they went
    // while the game was played).
    if (visible) BackgroundSprites::WaitForPictures(Owner());
    Owner().SetActive(visible);
}
