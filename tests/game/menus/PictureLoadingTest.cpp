#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PhotoPanelView.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/menus/TitleScreenView.h"
#include "game/scenes/GameScenes.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/Engine.h"
#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The images under a screen whose picture is still waiting for its pixels, by object name.
std::vector<std::string> WithoutPixels(engine::SceneObject& root)
{
    const engine::TextureLoader& loader = *engine::Engine::Current().Service<engine::TextureLoader>();
    std::vector<std::string> missing;
    for (engine::Image* image : root.GetComponentsInChildren<engine::Image>(true)) {
        const std::optional<engine::Sprite>& sprite = image->GetSprite();
        if (sprite && sprite->HasTexture() && loader.IsLoading(*sprite->GetTexture())) {
            missing.push_back(image->Owner().Name());
        }
    }
    return missing;
}

TEST(PictureLoadingTest, TheTitleComesWithItsPicturesAndTheGalleryWaitsForItsOwnWhenOpened)
{
    test::MenuWorld menus(1920, 1080);
    menus.world.Scenes().LoadScene(MAIN_SCENE_NAME);
    EXPECT_EQ(WithoutPixels(menus.Title().Owner()), std::vector<std::string>{});
    // While only the title shows, the other screens' pictures are not decoded.
    menus.world.Step(5);
    EXPECT_EQ(WithoutPixels(menus.Title().Owner()), std::vector<std::string>{});
    EXPECT_FALSE(WithoutPixels(menus.Gallery().Owner()).empty());
    EXPECT_FALSE(WithoutPixels(menus.Menu().Owner()).empty());

    menus.Gallery().ShowEdition(GalleryView::EDITION_ANIMALS);
    EXPECT_EQ(WithoutPixels(menus.Gallery().Owner()), std::vector<std::string>{});
    menus.world.Step(8);
    // The gallery's need let the other screens' pictures go to the background too, a few at a
    // time; the dialogs' wait until a dialog opens, and it opens with them.
    MainMenu& menu = menus.Menu();
    engine::SceneObject& privacy = menu.PrivacyPolicyView.Get()->Owner();
    engine::SceneObject& quit = menu.QuitGameView.Get()->Owner();
    engine::SceneObject& photos = menu.PhotoPanelView.Get()->Owner();
    for (engine::SceneObject* screen : {&menus.Title().Owner(), &menus.Gallery().Owner(), &menus.Detail().Owner()})
        EXPECT_EQ(WithoutPixels(*screen), std::vector<std::string>{}) << screen->Name();
    // Nor does the menu coming back (from a game) decode them, nor the other edition's gallery.
    menu.SetVisible(true);
    for (engine::SceneObject* dialog : {&privacy, &quit, &photos})
        EXPECT_FALSE(WithoutPixels(*dialog).empty()) << dialog->Name();
    const engine::TextureLoader& loader = *engine::Engine::Current().Service<engine::TextureLoader>();
    for (const engine::Sprite& thumbnail : menus.Gallery().GameEditionComics.Thumbnails)
        EXPECT_TRUE(loader.IsLoading(*thumbnail.GetTexture())) << thumbnail.Name();
    menu.PrivacyPolicyView.Get()->SetVisible(true);
    EXPECT_EQ(WithoutPixels(privacy), std::vector<std::string>{});
    EXPECT_FALSE(WithoutPixels(quit).empty()) << "one dialog's pictures come alone";
    menu.QuitGameView.Get()->SetVisible(true, false);
    EXPECT_EQ(WithoutPixels(quit), std::vector<std::string>{});
    menu.PhotoPanelView.Get()->OpenToAdd();
    EXPECT_EQ(WithoutPixels(photos), std::vector<std::string>{}) << "its hidden parts too";
    EXPECT_EQ(WithoutPixels(menu.Owner()), std::vector<std::string>{});

    menus.Gallery().ShowEdition(TitleScreenView::EDITION_COMICS);
    EXPECT_EQ(WithoutPixels(menus.Gallery().Owner()), std::vector<std::string>{});
}

} // namespace
