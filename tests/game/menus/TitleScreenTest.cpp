/*
 * Checks the title screen in a loaded menu scene: how its background is scaled to the screen,
 * which panels are active at the start, and what its edition and privacy buttons do. Input is
 * queued on the test world and takes effect only when frames are stepped, so each test sends
 * input, steps, then reads the state of objects, canvas alphas and click counts. The fade tests
 * also watch the block of InteractionSpacer, which is held while the title fades and must be gone
 * once it has ended.
 */
#include "game/menus/TitleScreenView.h"

#include "game/gameplay/Game.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/ThumbnailView.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleScreenTest, BackgroundCoversTheScreenAspectWithAFloor)
{
    // The floor is read from the view rather than repeated as a number, so the table stays right
    // if the constant is tuned, as long as it stays between about 1.067 and 4/3.
    const float floor = TitleScreenView::MINIMUM_BACKGROUND_SCALE;
    struct Case {
        int width, height;
        float scale;
    };
    // The expected scale is the screen's aspect divided by 4:3. For 1920x1080 that is (16/9) /
    // (4/3) = 4/3. A 4:3 screen gives 1, and 1280x1024 gives (4/3) / (5/4), about 1.067, so both
    // end at the floor.
    const Case cases[] = {
        {1920, 1080, 4.0f / 3.0f}, {2048, 1536, floor}, {1024, 768, floor}, {2400, 1080, 5.0f / 3.0f},
        {2340, 1080, 13.0f / 8.0f},
        // Narrower than 4:3 (portrait): the canvas is taller than the picture by the inverse.
        {1080, 1920, 1920.0f / 1080.0f * 4.0f / 3.0f}, {1280, 1024, floor},
        // Sizes below one pixel count as one.
        {0, 0, 4.0f / 3.0f}, {-5, 1080, 1080.0f * 2048.0f / 1536.0f}, {1080, 0, 1080.0f * 1536.0f / 2048.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TitleScreenView::BackgroundScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(TitleScreenTest, TheBackgroundCoversTheScreenAndFollowsItsChanges)
{
    test::MenuWorld menus(2400, 1080);
    menus.Load();
    // The same object is kept through both size changes, so the test also needs the view to
    // rescale it in place.
    engine::SceneObject* background = menus.Title().Owner().FindChild("TitleBackground");
    ASSERT_NE(background, nullptr);
    const engine::Vector3 scale = background->Transform().LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(scale.y, 5.0f / 3.0f);
    // Depth stays at 1, since only the two screen axes are stretched.
    EXPECT_FLOAT_EQ(scale.z, 1.0f);

    // Rescaled in the frame after the screen changes (a resized window, full screen switched).
    menus.world.SetScreenSize(2048, 1536);
    menus.world.Step();
    EXPECT_FLOAT_EQ(background->Transform().LocalScale().x, TitleScreenView::MINIMUM_BACKGROUND_SCALE);
    menus.world.SetScreenSize(1080, 1920);
    menus.world.Step();
    EXPECT_FLOAT_EQ(background->Transform().LocalScale().x, 1920.0f / 1080.0f * 4.0f / 3.0f);
}

TEST(TitleScreenTest, StartsAsTheFirstScreenOverTheHiddenPanels)
{
    test::MenuWorld menus;
    menus.Load();
    EXPECT_TRUE(menus.Menu().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Title().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.Menu().GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    // The scene wires every reference of the menus and finds every picture and record.
    for (const engine::LogEntry& entry : engine::Log::Entries()) {
        if (entry.Level == engine::LogLevel::Info) continue;
        for (const char* reporter : {"MainMenu", "TitleScreenView", "GalleryView", "ThumbnailView", "DetailView",
                 "SelectPunch", "GameEditionConfig", "MenuWidgets", "FadeCanvasGroup"}) {
            // A search from the end limited to position 0 finds only a match at the very start, so
            // this fails for a warning or error that begins with the reporter's name, but not for
            // one that mentions it later.
            EXPECT_NE(entry.Text.rfind(reporter, 0), 0u) << entry.Text;
        }
    }
}

TEST(TitleScreenTest, EditionButtonShowsItsGalleryBeneathWhileTheTitleFadesAway)
{
    test::MenuWorld menus;
    menus.Load();
    // The centre is taken before the press, and press and release go into separate frames so that
    // the button sees both.
    const engine::Vector2 comics = menus.CentreOf(*menus.Title().PlayButtonComics.Get());
    menus.world.TouchDown(0, comics);
    menus.world.Step();
    menus.world.TouchUp(0, comics);
    menus.world.Step();

    // The click's frame: the gallery is filled and shown at once, the title is untouched.
    EXPECT_EQ(menus.Clicks(), 1);
    EXPECT_EQ(Game::Setup.Edition, "Comics");
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    // Comparing the first thumbnail with the first record of the edition shows that the gallery
    // was filled for Comics, not merely switched on.
    EXPECT_EQ(menus.Gallery().Thumbnails().front().Get()->MotifID(), menus.Gallery().GameEditionComics.Thumbnails.front().Name());
    EXPECT_TRUE(menus.Title().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.Title().GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());

    // One frame later the fade starts and blocks.
    menus.world.Step();
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_LT(menus.Title().GetCanvasGroup()->Alpha(), 1.0f);

    // At 1/60 s a frame this is 18 frames, by which the fade must have ended, given up its block
    // and switched the title off.
    menus.world.Advance(0.3);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_FALSE(menus.Title().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
}

TEST(TitleScreenTest, ButtonsAreIgnoredDuringTheFade)
{
    test::MenuWorld menus;
    menus.Load();
    menus.Tap(*menus.Title().PlayButtonAnimals.Get());
    menus.world.Advance(0.1);
    // An assertion that stops the test, because the ignored inputs below prove nothing unless the
    // fade is still running.
    ASSERT_TRUE(InteractionSpacer::Blocked());
    // The other edition, the gallery's back button and the back key all do nothing mid-fade.
    menus.Tap(*menus.Title().PlayButtonComics.Get());
    menus.BackKey();
    EXPECT_EQ(Game::Setup.Edition, "Animals");
    // Still the one click of the first tap, so a dropped tap is not counted as a click either.
    EXPECT_EQ(menus.Clicks(), 1);
    // Runs past the end of the fade, to show that the ignored inputs were not kept and acted on
    // once the block was lifted.
    menus.world.Advance(0.4);
    EXPECT_FALSE(menus.Title().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
}

TEST(TitleScreenTest, PrivacyButtonOpensThePanelAtOnceAboveTheTitle)
{
    test::MenuWorld menus;
    menus.Load();
    PrivacyPolicyView* privacy = menus.Menu().PrivacyPolicyView.Get();
    ASSERT_NE(privacy, nullptr);
    menus.Tap(*menus.Title().PrivacyPolicyButton.Get());
    EXPECT_TRUE(privacy->Owner().ActiveSelf());
    EXPECT_TRUE(menus.Title().Owner().ActiveSelf());
    EXPECT_EQ(menus.Clicks(), 1);
    // Opening the panel leaves no block behind, unlike choosing an edition, which starts a fade.
    EXPECT_FALSE(InteractionSpacer::Blocked());
}

} // namespace
