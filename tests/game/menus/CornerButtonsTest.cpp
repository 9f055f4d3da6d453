#include "tests/game/menus/MenuWorld.h"

#include "game/gameplay/Game.h"
#include "game/gameplay/GameMenu.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/MusicToggleButton.h"

#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

// The touch circle of a round button, as the interface hit-tests it.
engine::Graphic::ScreenCircle FaceOf(engine::Component& button)
{
    const auto circle = button.Owner().GetComponent<engine::Image>()->TouchCircleOnScreen();
    EXPECT_TRUE(circle.has_value()) << button.Owner().Name();
    return circle.value_or(engine::Graphic::ScreenCircle{});
}

// The gallery's and the game's back buttons and music toggles take touches on the same faces,
// inside the safe area, on every screen shape, notched or not; those faces are the ones the
// resting pieces keep clear of.
TEST(CornerButtons, TheGalleryAndTheGameShowThemAtTheSameSpotsInsideTheSafeArea)
{
    struct Case {
        int width, height;
        float dpi;
        engine::Rect safe;
    };
    const Case cases[] = {
        {2048, 1536, 264.0f, {0.0f, 0.0f, 2048.0f, 1536.0f}},
        {2400, 1080, 400.0f, {90.0f, 0.0f, 2220.0f, 1080.0f}},
        {1920, 1080, 160.0f, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        {3840, 1080, 96.0f, {0.0f, 0.0f, 3840.0f, 1080.0f}},
        {1080, 1920, 400.0f, {0.0f, 60.0f, 1080.0f, 1800.0f}},
        {640, 480, 96.0f, {0.0f, 0.0f, 640.0f, 480.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        test::MenuWorld menus(c.width, c.height, c.dpi);
        menus.world.SetSafeArea(c.safe);
        menus.Load();
        GalleryView& gallery = menus.Gallery();
        gallery.Owner().SetActive(true);
        Game& game = *Game::Instance();
        game.Owner().SetActive(true);
        game.GameMenu->SetVisible(true);
        menus.world.Step();
        menus.world.Step();

        const auto expected = MenuWidgets::CornerButtonFaces(c.width, c.height, c.safe, c.dpi);
        ASSERT_EQ(expected.size(), 2u);
        engine::Component* galleryButtons[] = {gallery._backButton.Get(), gallery._musicToggleButton.Get()};
        engine::Component* gameButtons[] = {game.GameMenu->BackButton.Get(), game.GameMenu->MusicToggleButton.Get()};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto inGallery = FaceOf(*galleryButtons[i]);
            const auto inGame = FaceOf(*gameButtons[i]);
            EXPECT_NEAR(inGallery.Center.x, inGame.Center.x, 0.01f);
            EXPECT_NEAR(inGallery.Center.y, inGame.Center.y, 0.01f);
            EXPECT_NEAR(inGame.Radius, inGallery.Radius, 0.01f);
            EXPECT_NEAR(inGame.Center.x, expected[i].Center.x, 0.01f);
            EXPECT_NEAR(inGame.Center.y, expected[i].Center.y, 0.01f);
            EXPECT_NEAR(inGame.Radius, expected[i].Radius, 0.01f);
            // The whole face lies in the safe area, and is at least 48 dp across.
            EXPECT_GE(inGame.Center.x - inGame.Radius, c.safe.x);
            EXPECT_LE(inGame.Center.x + inGame.Radius, c.safe.XMax());
            EXPECT_GE(inGame.Center.y - inGame.Radius, c.safe.y);
            EXPECT_LE(inGame.Center.y + inGame.Radius, c.safe.YMax());
            EXPECT_GE(2.0f * inGame.Radius, 48.0f * c.dpi / 160.0f - 0.01f);
        }
    }
}

} // namespace
