#include "game/menus/GalleryView.h"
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
    EXPECT_EQ(WithoutPixels(menus.Menu().Owner()), std::vector<std::string>{})
        << "the gallery's need let the other screens' pictures go to the background too, a few at a time";
}

} // namespace
