#pragma once

#include "game/app/AudioManager.h"
#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ThumbnailView.h"
#include "game/menus/TitleScreenView.h"
#include "game/scenes/GameScenes.h"

#include "tests/support/AppOnWorld.h"
#include "tests/support/World.h"

#include "engine/audio/Mixer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

#include <memory>
#include <string>

namespace test {

// The game's main scene in a headless world: the menus as the application builds them, the play
// root, the interface system routing scripted touches and the mixer recording every sound.
// Stars are stored before the scene is loaded by calling Load() after setting them.
class MenuWorld {
public:
    explicit MenuWorld(int width = 2048, int height = 1536, float dpi = 264.0f)
    {
        world.SetScreenSize(width, height);
        world.SetDpi(dpi);
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    // Loads the main scene and lets its first frame run.
    void Load()
    {
        world.Scenes().LoadScene(MAIN_SCENE_NAME);
        world.Step();
        world.Step();
    }

    MainMenu& Menu() { return *MainMenu::Instance(); }
    TitleScreenView& Title() { return *Menu().TitleScreenView.Get(); }
    GalleryView& Gallery() { return *Menu().GalleryView.Get(); }
    DetailView& Detail() { return *Menu().DetailView.Get(); }
    float ContentX() { return Gallery()._scrollRect.Get()->Content()->AnchoredPosition().x; }

    int Count(const char* clip) const
    {
        int count = 0;
        for (const auto& record : world.Engine().Service<engine::Mixer>()->PlayLog()) {
            if (record.Clip == clip) ++count;
        }
        return count;
    }
    int Clicks() const { return Count(AudioManager::CLICK); }

    static engine::Vector2 CentreOf(engine::SceneObject& object)
    {
        return engine::RectTransform::On(object).ScreenRect().Center();
    }
    static engine::Vector2 CentreOf(engine::Component& component) { return CentreOf(component.Owner()); }

    // A press and release one frame later, at one point.
    void Tap(engine::Vector2 position, int finger = 0)
    {
        world.TouchDown(finger, position);
        world.Step();
        world.TouchUp(finger, position);
        world.Step();
    }
    void Tap(engine::Component& component) { Tap(CentreOf(component)); }
    void BackKey()
    {
        world.BackKey(true);
        world.Step();
        world.BackKey(false);
        world.Step();
    }

    // From the title into an edition's gallery, waiting until the title has faded away.
    void OpenGallery(const char* edition)
    {
        Tap(std::string(edition) == TitleScreenView::EDITION_ANIMALS ? *Title().PlayButtonAnimals.Get()
                                                                       : *Title().PlayButtonComics.Get());
        world.Advance(0.5);
    }
    // A tap on the gallery's thumbnail i, waiting until the detail view has grown.
    void OpenDetail(std::size_t i)
    {
        Tap(*Gallery().Thumbnails()[i].Get());
        world.Advance(0.6);
    }

    // Made by the app's own set-up; its scenes are loaded by hand.
    AppSetup* app = nullptr;
    mutable World world{MakeApp({}, app)};
};

} // namespace test
