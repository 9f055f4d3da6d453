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
    // Built outside a frame, so nothing the other screens asked for has been decoded yet.
    menus.world.Scenes().LoadScene(MAIN_SCENE_NAME);
    EXPECT_EQ(WithoutPixels(menus.Title().Owner()), std::vector<std::string>{});
    const std::vector<std::string> pending = WithoutPixels(menus.Gallery().Owner());
    EXPECT_FALSE(pending.empty()) << "the gallery's pictures decode in the background";

    menus.Gallery().ShowEdition(GalleryView::EDITION_ANIMALS);
    EXPECT_EQ(WithoutPixels(menus.Gallery().Owner()), std::vector<std::string>{});
    menus.world.Step(2);
    EXPECT_EQ(WithoutPixels(menus.Menu().Owner()), std::vector<std::string>{}) << "the rest came in the next frame";
}

} // namespace
