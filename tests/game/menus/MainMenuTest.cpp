/*
 * Loads the real main scene and checks how the main menu stacks, shows, hides and restores its
 * panels. The tests drive it through scripted taps and the back key, then read the panels' active
 * flags, the menu's opacity and the quads of the last frame. One test does without the scene and
 * builds a bare menu by hand to see what it logs. The last one plays a whole round trip from the
 * gallery into a game and back.
 */
#include "game/menus/MainMenu.h"

#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/menus/TitleScreenView.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Index of the main menu's child that holds the panel.
std::ptrdiff_t Layer(MainMenu& menu, engine::Component* panel)
{
    // Climbs from the panel through its parents until it meets a direct child of the menu, so a
    // panel nested deeper counts with the child that contains it. A panel outside the menu gives
    // -1.
    const auto& children = menu.Owner().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        for (engine::SceneObject* o = &panel->Owner(); o; o = o->Parent()) {
            if (o == children[i]) return std::ptrdiff_t(i);
        }
    }
    return -1;
}

// The draw position of the first quad drawn from a sprite, or -1.
std::ptrdiff_t DrawIndex(test::World& world, const std::string& source)
{
    // Reads the frame drawn last, so the world must have stepped since the change under test. The
    // source needs only to contain the given text, and quads without a source are passed over.
    const auto& quads = world.Services().Render().LastFrame().Quads;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].Source && quads[i].Source->find(source) != std::string::npos) return std::ptrdiff_t(i);
    }
    return -1;
}

TEST(MainMenuTest, PanelsLieInTheOrderTheTransitionsNeed)
{
    test::MenuWorld menus;
    menus.Load();
    MainMenu& menu = menus.Menu();
    ASSERT_NE(menu.PrivacyPolicyView.Get(), nullptr);
    ASSERT_NE(menu.QuitGameView.Get(), nullptr);
    const auto gallery = Layer(menu, menu.GalleryView.Get());
    const auto detail = Layer(menu, menu.DetailView.Get());
    const auto title = Layer(menu, menu.TitleScreenView.Get());
    // Later siblings are drawn on top.
    EXPECT_LT(gallery, detail);
    // The gallery must lie below both the title and the detail view; the order of those two
    // between themselves is left open.
    EXPECT_LT(gallery, title);
    EXPECT_LT(title, Layer(menu, menu.PrivacyPolicyView.Get()));
    EXPECT_LT(title, Layer(menu, menu.QuitGameView.Get()));

    // While the title fades away the gallery is drawn beneath it.
    menus.Tap(*menus.Title().PlayButtonAnimals.Get());
    // The button is tapped directly because OpenGallery() waits until the title has faded away,
    // and both backgrounds must still be drawn in this frame.
    menus.world.Step();
    const auto galleryQuad = DrawIndex(menus.world, "GalleryBackground");
    const auto titleQuad = DrawIndex(menus.world, "TitleBackground");
    // A missing gallery quad gives -1, which would pass the less-than check below, so both quads
    // are required first.
    ASSERT_GE(galleryQuad, 0);
    ASSERT_GE(titleQuad, 0);
    EXPECT_LT(galleryQuad, titleQuad);
}

TEST(MainMenuTest, InitializeLeavesTheMenuShownAndOpaque)
{
    test::MenuWorld menus;
    menus.Load();
    EXPECT_EQ(MainMenu::Instance(), &menus.Menu());
    EXPECT_TRUE(menus.Menu().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.Menu().GetCanvasGroup()->Alpha(), 1.0f);
    // The panels are initialised: the title shown, the other panels hidden and wired.
    EXPECT_TRUE(menus.Title().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    // Thumbnails exist although the gallery is hidden, which shows that it was set up without
    // being opened.
    EXPECT_FALSE(menus.Gallery().Thumbnails().empty());
}

TEST(MainMenuTest, HidingTheMenuKeepsThePanelsStates)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Comics");
    menus.Menu().SetVisible(false);
    // ActiveSelf() reads an object's own flag, not its parents', so the gallery can still report
    // true while the menu around it is off.
    EXPECT_FALSE(menus.Menu().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Title().Owner().ActiveSelf());
    menus.world.Advance(6.0);

    // Shown and faded in again, the gallery is back as it was.
    menus.Menu().SetVisible(true);
    bool done = false;
    menus.Menu().FadeToVisible([&done] { done = true; });
    // Input is blocked as soon as the fade begins and must be free again when it ends, here within
    // 0.3 seconds.
    EXPECT_TRUE(InteractionSpacer::Blocked());
    menus.world.Advance(0.3);
    EXPECT_TRUE(done);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.Menu().GetCanvasGroup()->Alpha(), 1.0f);
}

TEST(MainMenuTest, AMenuWithoutPanelsReportsTheWiringFault)
{
    test::World world;
    engine::SceneObject& object = world.CreateObject("MainMenu");
    object.AddComponent<engine::CanvasGroup>();
    MainMenu& menu = object.AddComponent<MainMenu>();
    // Missing panels are logged as errors, yet the call must still run to its end: the instance is
    // registered and the object stays active.
    menu.Initialize();
    EXPECT_EQ(MainMenu::Instance(), &menu);
    EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Error, "MainMenu: the gallery is not set"));
    EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Error, "MainMenu: the title screen is not set"));
    EXPECT_TRUE(object.ActiveSelf());
}

} // namespace

namespace {

TEST(MainMenuTest, LeavingAGameReturnsToTheGalleryAsItWasLeft)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Comics");
    engine::RectTransform* content = menus.Gallery()._scrollRect.Get()->Content();
    // Scrolls sideways only and keeps the height. The offset of -150 is the mark by which the
    // gallery is recognised after the game.
    content->SetAnchoredPosition({-150.0f, content->AnchoredPosition().y});
    menus.world.Step();
    menus.OpenDetail(0);
    // Read once the detail view is open, so that the stars saved below belong to the motif about
    // to be played.
    const std::string motif = Game::Setup.Motif;
    menus.Tap(*menus.Detail().PlayButton.Get());
    // The menu goes away some frames after the tap. The limit of 600 frames lets a menu that never
    // hides fail at the assertion below instead of looping forever.
    for (int frame = 0; frame < 600 && MainMenu::Instance()->Owner().ActiveSelf(); ++frame) menus.world.Step();
    ASSERT_FALSE(MainMenu::Instance()->Owner().ActiveSelf());
    menus.world.Advance(4.0);

    // A star earned meanwhile, then the back key leaves the game.
    for (const char* punch : {"3x2", "4x3", "5x4", "7x5"}) PersistenceManager::Instance().SaveStar(motif, punch);
    menus.BackKey();
    EXPECT_TRUE(MainMenu::Instance()->Owner().ActiveSelf());
    menus.world.Advance(0.5);
    EXPECT_FLOAT_EQ(MainMenu::Instance()->GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Title().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.ContentX(), -150.0f);
    // The stars were saved while the menu was hidden, so the thumbnail must show the stored
    // progress on return and not the border of an earlier state.
    EXPECT_EQ(menus.Gallery().Thumbnails()[0].Get()->Border.Get()->SpriteName(), "border_gold");
    EXPECT_FALSE(Game::Instance()->Owner().ActiveSelf());
}

} // namespace
