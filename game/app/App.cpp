#include "game/app/App.h"

#include "game/app/AppLifecycle.h"
#include "game/app/AudioManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PhotoPanelView.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenSystem.h"

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&App::ResetStatics);
    return true;
}();

// The own active flag of a panel's object; a missing panel counts as closed.
template <class T>
T* IfOpen(const engine::Ref<T>& panel)
{
    T* view = panel.Get();
    return view && view->Owner().ActiveSelf() ? view : nullptr;
}

} // namespace

App* App::Instance()
{
    return _instance.Get();
}

void App::Awake()
{
    (void)REGISTERED;
    _instance = this;
    // Several fingers drag pieces at once.
    GetInput().SetMultiTouchEnabled(true);
    GetInput().SetAppEventHandler(&AppLifecycle::OnAppEvent);
    Time().SetTargetFrameRate(TARGET_FRAME_RATE);
    AudioManager::Initialize();
    Tweens().Init(TWEEN_CAPACITY);
    if (::MainMenu* menu = MainMenu.Get()) menu->Initialize();
    if (::Game* game = Game.Get()) game->Initialize();
}

void App::OnDestroy()
{
    GetInput().SetAppEventHandler(nullptr);
}

void App::Update()
{
    // A release, not a press, is the step; frames without one never touch the throttle's clock.
    if (!GetInput().BackKeyReleased()) return;
    // A rejected release is dropped, not queued.
    if (InteractionSpacer::IsTooNarrow()) return;
    OnBackKeyReleased();
}

void App::OnBackKeyReleased()
{
    // Innermost open screen first; a running puzzle hides whatever is marked open beneath it.
    ::Game* game = ::Game::Instance();
    if (game && game->Owner().ActiveSelf()) {
        game->Quit();
        return;
    }
    ::MainMenu* menu = ::MainMenu::Instance();
    if (!menu) return;
    // The photo panel opens over the gallery or a photo's detail view, so it goes first.
    if (PhotoPanelView* photos = IfOpen(menu->PhotoPanelView)) {
        photos->Close();
    } else if (DetailView* detail = IfOpen(menu->DetailView)) {
        detail->Hide(true);
    } else if (GalleryView* gallery = IfOpen(menu->GalleryView)) {
        gallery->Close();
    } else if (PrivacyPolicyView* privacy = IfOpen(menu->PrivacyPolicyView)) {
        privacy->Close();
    } else if (QuitGameView* quit = menu->QuitGameView.Get()) {
        quit->SetVisible(!quit->Owner().ActiveSelf(), true);
    }
}

void App::RequestAtlas(const std::string& tag, const std::function<void(engine::SpriteAtlas&)>& callback)
{
    (void)tag;
    (void)callback;
}

void App::ResetStatics()
{
    _instance = nullptr;
}
