/*
 * Checks the view that opens over the gallery for one motif: how it grows out of the tapped
 * thumbnail, shrinks back into it, shows the earned stars and starts the game. Each test builds
 * its own menu world, loads it, opens a gallery and drives the view by touches, the back key or
 * direct calls. Time moves just when the world is stepped or advanced, so hidden, growing and
 * finished states can be told apart by frame. The chosen motif travels through the shared
 * Game::Setup, and InteractionSpacer tells whether input is blocked.
 */
#include "game/menus/DetailView.h"

#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectPunchItem.h"
#include "game/menus/SelectPunchView.h"
#include "game/menus/ThumbnailView.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float EPS = 1e-3f;

void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = EPS)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

engine::Vector3 Scale(DetailView& view) { return view.Owner().Transform().LocalScale(); }

TEST(DetailViewTest, GrowsOutOfTheThumbnailAndBlocksUntilItHasGrown)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    ThumbnailView& thumbnail = *menus.Gallery().Thumbnails()[2].Get();
    // Read before the tap, as the view has to start at the place the thumbnail had then.
    const engine::Vector3 from = thumbnail.Owner().Transform().Position();
    const int clicks = menus.Clicks();

    const engine::Vector2 at = menus.CentreOf(thumbnail);
    // Press and release get a frame each, so the checks below see the very frame of the click,
    // before the delay for showing the view has run.
    menus.world.TouchDown(0, at);
    menus.world.Step();
    menus.world.TouchUp(0, at);
    menus.world.Step();
    DetailView& detail = menus.Detail();
    // The click's frame: hidden, small and on the thumbnail, with the motif chosen and shown.
    EXPECT_EQ(Game::Setup.Motif, thumbnail.MotifID());
    EXPECT_FALSE(detail.Owner().ActiveSelf());
    // Input is blocked although the view is still hidden; otherwise a second thumbnail could be
    // tapped during the delay.
    EXPECT_TRUE(InteractionSpacer::Blocked());
    ExpectNear(Scale(detail), DetailView::SCALE_SMALL_SHOW);
    ExpectNear(detail.Owner().Transform().Position(), from);
    ExpectNear(detail.LastStartPosition(), from);
    EXPECT_EQ(detail.MotifImage.Get()->SpriteName(), thumbnail.MotifID());
    EXPECT_EQ(menus.Clicks(), clicks + 1);

    // Frames of 1/60 s after the click: shown at 0.1 s, free again at 0.4 s.
    menus.world.Step(5);
    // Five frames are about 0.083 s, still short of 0.1 s; the sixth reaches it.
    EXPECT_FALSE(detail.Owner().ActiveSelf());
    menus.world.Step();
    EXPECT_TRUE(detail.Owner().ActiveSelf());
    EXPECT_TRUE(InteractionSpacer::Blocked());
    // Buttons and the back key do nothing while it grows.
    menus.BackKey();
    // This stops one frame short of the release, so the single step further down pins the frame in
    // which the block ends.
    menus.world.Step(15);
    EXPECT_TRUE(InteractionSpacer::Blocked());
    // No view has been closed in this world yet, so any count above zero would mean the back key
    // got through the block.
    EXPECT_EQ(menus.Count(AudioManager::CLOSE_VIEW), 0);
    menus.world.Step();
    EXPECT_FALSE(InteractionSpacer::Blocked());
    ExpectNear(Scale(detail), {1.0f, 1.0f, 1.0f});
    ExpectNear(detail.Owner().Transform().LocalPosition(), {0.0f, 0.0f, 0.0f});
}

TEST(DetailViewTest, ClosesByShrinkingBackIntoTheThumbnail)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Comics");
    menus.OpenDetail(1);
    DetailView& detail = menus.Detail();
    ASSERT_TRUE(detail.Owner().ActiveSelf());
    // Taken before closing, as the target the shrinking view has to reach.
    const engine::Vector3 thumbnail = menus.Gallery().Thumbnails()[1].Get()->Owner().Transform().Position();

    menus.Tap(*detail.HideButton.Get());
    EXPECT_EQ(menus.Count(AudioManager::CLOSE_VIEW), 1);
    // Shrinking, unlike growing, does not hold a block: the sound has played and input is free
    // while the view is still active and on its way back.
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_TRUE(detail.Owner().ActiveSelf());
    menus.world.Advance(0.3);
    EXPECT_FALSE(detail.Owner().ActiveSelf());
    ExpectNear(Scale(detail), DetailView::SCALE_SMALL_HIDE);
    // The tolerance is ten times wider than the default used for the scale.
    ExpectNear(detail.Owner().Transform().Position(), thumbnail, 0.01f);
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());

    // Closing at once: no sound, scale and place left as they are.
    menus.world.Advance(0.5);
    menus.OpenDetail(1);
    const int sounds = menus.Count(AudioManager::CLOSE_VIEW);
    detail.Hide(false);
    EXPECT_FALSE(detail.Owner().ActiveSelf());
    // An animated close would have left the small hide scale here; a full scale shows that
    // Hide(false) skips the shrinking and merely deactivates the view.
    ExpectNear(Scale(detail), {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(menus.Count(AudioManager::CLOSE_VIEW), sounds);
}

TEST(DetailViewTest, BackKeyClosesTheDetailBeforeTheGallery)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    menus.OpenDetail(0);
    menus.BackKey();
    menus.world.Advance(0.4);
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    // A single sound shows that one key press closed one view and did not pass on to the gallery
    // beneath.
    EXPECT_EQ(menus.Count(AudioManager::CLOSE_VIEW), 1);
}

TEST(DetailViewTest, SmallDisplaysUseThePhoneSizes)
{
    struct Case {
        float dpi;
        engine::Vector3 show, hide;
        float selector;
    };
    // 1080 pixels at these densities are 2.9 and exactly 3.0 inches.
    const Case cases[] = {
        {1080.0f / 2.9f, {0.32f, 0.32f, 1.0f}, {0.34f, 0.34f, 1.0f}, 1.4f},
        {360.0f, {0.4f, 0.4f, 1.0f}, {0.44f, 0.44f, 1.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        // The small scales belong to the class, not to one view, yet differ between the cases, so
        // they are read after the menus have been built and loaded for this display.
        test::MenuWorld menus(2400, 1080, c.dpi);
        menus.Load();
        ExpectNear(DetailView::SCALE_SMALL_SHOW, c.show);
        ExpectNear(DetailView::SCALE_SMALL_HIDE, c.hide);
        const engine::Vector3 selector = menus.Detail().SelectPunchView.Get()->Owner().Transform().LocalScale();
        ExpectNear(selector, {c.selector, c.selector, 1.0f});

        menus.OpenGallery("Animals");
        const engine::Vector2 at = menus.CentreOf(*menus.Gallery().Thumbnails()[0].Get());
        menus.Tap(at);
        // Right after the tap the view has not begun to grow, so its scale is still the starting
        // one for this display size.
        ExpectNear(Scale(menus.Detail()), c.show);
    }
}

TEST(DetailViewTest, StarsAndFrameFollowTheStoredStars)
{
    struct Case {
        std::vector<const char*> earned;
        bool gold;
    };
    // Three stars, even for the larger punches, leave the frame white; gold needs all four items
    // earned, including 3x2.
    const Case cases[] = {
        {{}, false},
        {{"4x3", "5x4", "7x5"}, false},
        {{"3x2", "4x3", "5x4", "7x5"}, true},
    };
    for (const Case& c : cases) {
        test::MenuWorld menus;
        menus.Load();
        menus.OpenGallery("Animals");
        const std::string motif = menus.Gallery().Thumbnails()[3].Get()->MotifID();
        // Stars are stored per motif and punch, and before the detail opens, because the test
        // expects opening to pick them up.
        for (const char* punch : c.earned) PersistenceManager::Instance().SaveStar(motif, punch);
        menus.OpenDetail(3);
        DetailView& detail = menus.Detail();
        EXPECT_EQ(detail.BorderGold.Get()->ActiveSelf(), c.gold) << c.earned.size();
        EXPECT_EQ(detail.BorderWhite.Get()->ActiveSelf(), !c.gold) << c.earned.size();
        const auto& items = detail.SelectPunchView.Get()->SelectPunchItems;
        ASSERT_EQ(items.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            bool earned = false;
            // Each item is matched by its punch id, so the result does not depend on the order in
            // which the stars were earned.
            for (const char* punch : c.earned) earned = earned || items[k].Get()->PunchID == punch;
            EXPECT_EQ(items[k].Get()->StarImage.Get()->SpriteName(), earned ? "star_filled" : "star_empty")
                << c.earned.size() << " stars, item " << k;
        }
    }
}

TEST(DetailViewTest, AMotifThatCannotBeLoadedOpensNothingAndLeavesTheButtonsAlive)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    ThumbnailView& thumbnail = *menus.Gallery().Thumbnails()[0].Get();
    const int clicks = menus.Clicks();
    // Copied into a string before the failing call, to prove later that the items were not
    // refreshed for a motif that never opened.
    const std::string starBefore = menus.Detail().SelectPunchView.Get()->SelectPunchItems[0].Get()->StarImage.Get()->SpriteName();
    // The motif is set by hand and Show called directly, since a tap would overwrite it with the
    // thumbnail's own motif.
    Game::Setup.Motif = "NoSuchMotif";
    menus.Detail().Show(thumbnail.Owner().Transform());
    EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Warning, "DetailView: could not load motif NoSuchMotif"));
    // A failed load must not leave the block on: nothing would grow to release it, and the gallery
    // would stop answering. The click sound is left out as well.
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_EQ(menus.Clicks(), clicks);
    menus.world.Advance(0.5);
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_EQ(menus.Detail().SelectPunchView.Get()->SelectPunchItems[0].Get()->StarImage.Get()->SpriteName(), starBefore);

    // The gallery still answers.
    menus.Tap(*menus.Gallery()._backButton.Get());
    menus.world.Advance(0.4);
    EXPECT_FALSE(menus.Gallery().Owner().ActiveSelf());
}

TEST(DetailViewTest, PlayStartsTheGameAndFadesTheMenuAwayOnceItIsReady)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    menus.OpenDetail(0);
    const int clicks = menus.Clicks();
    menus.Tap(*menus.Detail().PlayButton.Get());
    EXPECT_EQ(menus.Clicks(), clicks + 1);
    // The block starts with the tap and has to span both the laying out of the board and the fade,
    // so the loop below checks it on each frame.
    EXPECT_TRUE(InteractionSpacer::Blocked());
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_TRUE(Game::Instance()->Owner().ActiveSelf());

    // Until the board is laid out and the menu has faded, everything stays blocked and shown.
    bool sawFade = false;
    // The limit of 600 frames, 10 s at 1/60 s each, keeps a menu that never fades from hanging the
    // test; the check after the loop then fails instead.
    for (int frame = 0; frame < 600 && MainMenu::Instance()->Owner().ActiveSelf(); ++frame) {
        EXPECT_TRUE(InteractionSpacer::Blocked());
        EXPECT_TRUE(menus.Detail().Owner().ActiveSelf());
        // Remembered across frames, because the partly faded menu can be seen just while the fade
        // runs. A menu that vanished at once would leave this false.
        sawFade = sawFade || MainMenu::Instance()->GetCanvasGroup()->Alpha() < 1.0f;
        menus.world.Step();
    }
    EXPECT_TRUE(sawFade);
    EXPECT_FALSE(MainMenu::Instance()->Owner().ActiveSelf());
    // The detail stays up until the menu is gone and is closed by then, so returning to the menu
    // does not find it still open.
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_FALSE(Game::Instance()->PuzzlePieces.empty());
    // The gallery keeps its own state beneath the hidden menu.
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
}

} // namespace
