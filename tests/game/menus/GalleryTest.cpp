/*
 * Opens the gallery in a full menu world and checks what it shows, what it remembers and when it
 * hints at scrolling. ShowEdition fills a row of reusable thumbnail views from an edition's
 * record, Close stores the scroll position under the edition's name, and stars come from
 * PersistenceManager. Time matters throughout: closing takes a fade, so tests advance the world
 * before they look at the hidden gallery or open it again. The last test reads edition records
 * alone, without menus.
 */
#include "game/menus/GalleryView.h"

#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/GameEditionConfig.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/ThumbnailView.h"
#include "game/menus/TitleScreenView.h"

#include "tests/game/menus/MenuWorld.h"

#include "engine/assets/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

engine::SceneObject& Hand(test::MenuWorld& menus) { return menus.Gallery()._pointingHandScrolling.Get()->Owner(); }

// Moves the row directly, with no touch involved. The y is kept, so that a test can tell whether
// the gallery itself changes it.
void SetContentX(test::MenuWorld& menus, float x)
{
    engine::RectTransform* content = menus.Gallery()._scrollRect.Get()->Content();
    content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}

// The names of a record's motifs, read straight from the record.
std::vector<std::string> RecordMotifs(const char* path)
{
    std::vector<std::string> names;
    const auto json = engine::Resources::LoadJson(path);
    // A record that cannot be read gives an empty list, which the caller must check; otherwise an
    // empty gallery would match it.
    if (!json) return names;
    for (const auto& entry : (*json)["Thumbnails"]) {
        const std::string p = entry.get<std::string>();
        // Keeps what follows the last slash: "Textures/Thumbnails_Animals/00000_Mices" gives
        // "00000_Mices". Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps
        // the whole name.
        names.push_back(p.substr(p.rfind('/') + 1));
    }
    return names;
}

TEST(GalleryTest, ShowsEveryMotifOfTheEditionInRecordOrder)
{
    test::MenuWorld menus;
    menus.Load();
    // Both editions go through the same gallery in turn, so the second pass also shows that views
    // are refilled.
    for (const char* edition : {"Animals", "Comics"}) {
        const std::vector<std::string> expected =
            RecordMotifs(std::string(edition) == "Animals" ? GameEditionConfig::ANIMALS_PATH : GameEditionConfig::COMICS_PATH);
        ASSERT_FALSE(expected.empty());
        menus.Gallery().ShowEdition(edition);
        std::vector<std::string> shown;
        for (const auto& ref : menus.Gallery().Thumbnails()) {
            ThumbnailView* thumbnail = ref.Get();
            // Views left over by a shorter edition stay in the list but are inactive, so they do
            // not count as shown.
            if (!thumbnail->Owner().ActiveSelf()) continue;
            shown.push_back(thumbnail->MotifID());
            EXPECT_EQ(thumbnail->ThumbnailImage.Get()->SpriteName(), thumbnail->MotifID());
        }
        EXPECT_EQ(shown, expected) << edition;
    }
}

TEST(GalleryTest, ViewsAnEditionDoesNotFillAreHidden)
{
    test::MenuWorld menus;
    menus.Load();
    GalleryView& gallery = menus.Gallery();
    const std::size_t views = gallery.Thumbnails().size();
    ASSERT_GE(views, 3u);
    // Shortens the edition in memory to two motifs, fewer than the three views asserted above, so
    // at least one view has to be hidden.
    gallery.GameEditionComics.Thumbnails.resize(2);
    gallery.ShowEdition("Comics");
    for (std::size_t i = 0; i < views; ++i) EXPECT_EQ(gallery.Thumbnails()[i].Get()->Owner().ActiveSelf(), i < 2) << i;
    // The full edition shows them all again.
    gallery.ShowEdition("Animals");
    // Runs over the motifs and not the views, since nothing here requires the full edition to fill
    // the whole row.
    for (std::size_t i = 0; i < gallery.GameEditionAnimals.Thumbnails.size(); ++i) {
        EXPECT_TRUE(gallery.Thumbnails()[i].Get()->Owner().ActiveSelf()) << i;
    }
}

TEST(GalleryTest, AnyNameButAnimalsShowsTheComicsUnderItsOwnName)
{
    test::MenuWorld menus;
    menus.Load();
    GalleryView& gallery = menus.Gallery();
    const std::string firstComic = gallery.GameEditionComics.Thumbnails.front().Name();
    // The lower-case "animals" shows that the comparison respects case. "Space" comes last, so it
    // is the edition in force when the gallery closes below.
    for (const char* name : {"Comics", "animals", "Space"}) {
        gallery.ShowEdition(name);
        EXPECT_EQ(Game::Setup.Edition, name);
        EXPECT_EQ(gallery.Thumbnails().front().Get()->MotifID(), firstComic) << name;
    }
    SetContentX(menus, -300.0f);
    gallery.Close();
    // The position is filed under the name that was asked for, not under the edition whose motifs
    // were shown, so "Comics" has none.
    EXPECT_EQ(gallery.LastScrollPosition("Space"), -300.0f);
    EXPECT_FALSE(gallery.LastScrollPosition("Comics").has_value());
}

TEST(GalleryTest, ScrollPositionIsRememberedPerEdition)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Comics");
    EXPECT_FLOAT_EQ(menus.ContentX(), 0.0f);
    const float y = menus.Gallery()._scrollRect.Get()->Content()->AnchoredPosition().y;

    // An unusual value with a fraction, so that a match later can hardly come from a default or a
    // rounded position.
    SetContentX(menus, -1234.5f);
    menus.world.Step();
    menus.BackKey();
    // Half a second outlasts the 0.3 s fade, after which the gallery is hidden and can be opened
    // anew.
    menus.world.Advance(0.5);
    ASSERT_FALSE(menus.Gallery().Owner().ActiveSelf());
    ASSERT_TRUE(menus.Title().Owner().ActiveSelf());

    menus.OpenGallery("Animals");
    // An edition not visited yet starts at 0 and does not inherit the -1234.5 of the other.
    EXPECT_FLOAT_EQ(menus.ContentX(), 0.0f);
    SetContentX(menus, -400.0f);
    menus.world.Step();
    menus.BackKey();
    menus.world.Advance(0.5);

    menus.OpenGallery("Comics");
    EXPECT_FLOAT_EQ(menus.ContentX(), -1234.5f);
    EXPECT_FLOAT_EQ(menus.Gallery()._scrollRect.Get()->Content()->AnchoredPosition().y, y);
    menus.BackKey();
    menus.world.Advance(0.5);
    menus.OpenGallery("Animals");
    EXPECT_FLOAT_EQ(menus.ContentX(), -400.0f);
}

TEST(GalleryTest, CloseFadesTheTitleInAndHidesTheGalleryAfterwards)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    const int clicks = menus.Clicks();
    menus.Tap(*menus.Gallery()._backButton.Get());
    EXPECT_EQ(menus.Clicks(), clicks + 1);
    // Right after the tap both screens are active: the title fades in over the gallery, and the
    // block keeps further touches out until that is done.
    EXPECT_TRUE(menus.Title().Owner().ActiveSelf());
    EXPECT_TRUE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_TRUE(InteractionSpacer::Blocked());
    menus.world.Advance(0.3);
    EXPECT_FALSE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(menus.Title().GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());

    // The back key closes it without a click.
    menus.OpenGallery("Animals");
    const int before = menus.Clicks();
    menus.BackKey();
    menus.world.Advance(0.4);
    EXPECT_FALSE(menus.Gallery().Owner().ActiveSelf());
    EXPECT_EQ(menus.Clicks(), before);
}

TEST(GalleryTest, StarsAndBorderFollowTheStoredStars)
{
    // The filled flags follow the order of ThumbnailView::PUNCHES: earning 3x2 and 7x5 gives the
    // first and last star. Gold needs all four.
    struct Case {
        std::vector<const char*> earned;
        std::vector<bool> filled;
        bool gold;
    };
    const Case cases[] = {
        {{}, {false, false, false, false}, false},
        {{"3x2", "7x5"}, {true, false, false, true}, false},
        {{"3x2", "4x3", "5x4"}, {true, true, true, false}, false},
        {{"3x2", "4x3", "5x4", "7x5"}, {true, true, true, true}, true},
    };
    for (const Case& c : cases) {
        // A world for each case, since stars are stored: the second case saves 7x5, and the third
        // expects it empty.
        test::MenuWorld menus;
        menus.Load();
        // The second motif is used so that the first can serve as the untouched neighbour.
        const std::string motif = menus.Gallery().GameEditionAnimals.Thumbnails[1].Name();
        // Saved before ShowEdition, which reads the stars as it fills the views.
        for (const char* punch : c.earned) PersistenceManager::Instance().SaveStar(motif, punch);
        menus.Gallery().ShowEdition("Animals");
        ThumbnailView& thumbnail = *menus.Gallery().Thumbnails()[1].Get();
        ASSERT_EQ(thumbnail.MotifID(), motif);
        engine::SceneObject& object = thumbnail.Owner();
        for (std::size_t k = 0; k < 4; ++k) {
            engine::SceneObject* star = object.FindChild(std::string("Star_") + ThumbnailView::PUNCHES[k]);
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->GetComponent<engine::Image>()->SpriteName(), c.filled[k] ? "star_filled" : "star_empty")
                << c.earned.size() << " stars, punch " << k;
        }
        EXPECT_EQ(thumbnail.Border.Get()->SpriteName(), c.gold ? "border_gold" : "border_white") << c.earned.size();
        // The neighbour keeps its own, empty stars.
        EXPECT_EQ(menus.Gallery().Thumbnails()[0].Get()->Border.Get()->SpriteName(), "border_white");
    }
}

TEST(GalleryTest, UpdateThumbnailStarsShowsAStarJustEarned)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Comics");
    ThumbnailView& thumbnail = *menus.Gallery().Thumbnails()[0].Get();
    // Three of four stars leave the border white even after a refresh, so the gold further down is
    // owed to the fourth alone.
    for (const char* punch : {"3x2", "4x3", "5x4"}) PersistenceManager::Instance().SaveStar(thumbnail.MotifID(), punch);
    menus.Gallery().UpdateThumbnailStars();
    EXPECT_EQ(thumbnail.Border.Get()->SpriteName(), "border_white");
    PersistenceManager::Instance().SaveStar(thumbnail.MotifID(), "7x5");
    menus.Gallery().UpdateThumbnailStars();
    EXPECT_EQ(thumbnail.Border.Get()->SpriteName(), "border_gold");
    EXPECT_EQ(thumbnail.Owner().FindChild("Star_7x5")->GetComponent<engine::Image>()->SpriteName(), "star_filled");
}

TEST(GalleryTest, PointingHandAfterFiveIdleSeconds)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    EXPECT_FALSE(Hand(menus).ActiveSelf());
    menus.world.Advance(4.0);
    EXPECT_FALSE(Hand(menus).ActiveSelf());
    // Read while the hand is still hidden, before its movement can shift it. Both the stroke and
    // the return are measured from this.
    const float rest = engine::RectTransform::On(Hand(menus)).AnchoredPosition().x;
    menus.world.Advance(1.0);
    EXPECT_TRUE(Hand(menus).ActiveSelf());
    // It strokes towards the start of the row and back.
    menus.world.Advance(0.5);
    // Towards the start means to the left here, hence the smaller x.
    EXPECT_LT(engine::RectTransform::On(Hand(menus)).AnchoredPosition().x, rest - 50.0f);

    // Hiding the gallery hides the hand and leaves it at its place.
    menus.BackKey();
    menus.world.Advance(0.5);
    EXPECT_FALSE(Hand(menus).ActiveSelf());
    EXPECT_FLOAT_EQ(engine::RectTransform::On(Hand(menus)).AnchoredPosition().x, rest);
}

TEST(GalleryTest, AScrollBeforeFiveSecondsCancelsTheHintForThisVisit)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    menus.world.Advance(3.5);
    // No touch is sent, so it is the change of the row's position that has to cancel the hint. 3.5
    // s is short of the five.
    SetContentX(menus, -200.0f);
    menus.world.Advance(10.0);
    EXPECT_FALSE(Hand(menus).ActiveSelf());

    // The next visit starts the hint again, also when the row is put back where it was.
    menus.BackKey();
    menus.world.Advance(0.5);
    menus.OpenGallery("Animals");
    // The restored -200 moves the row on opening, and that move must not pass for a scroll by the
    // player.
    ASSERT_FLOAT_EQ(menus.ContentX(), -200.0f);
    menus.world.Advance(5.0);
    EXPECT_TRUE(Hand(menus).ActiveSelf());
}

TEST(GalleryTest, DraggingTheRowScrollsWithoutOpeningAMotif)
{
    test::MenuWorld menus;
    menus.Load();
    menus.OpenGallery("Animals");
    // The finger goes down on a thumbnail, so a release wrongly taken for a click would open that
    // motif.
    const engine::Vector2 start = menus.CentreOf(*menus.Gallery().Thumbnails()[1].Get());
    menus.world.TouchDown(0, start);
    menus.world.Step();
    // Ten moves of 60 pixels, a frame each, take the finger 600 pixels to the left.
    for (int i = 1; i <= 10; ++i) {
        menus.world.TouchMove(0, {start.x - 60.0f * float(i), start.y});
        menus.world.Step();
    }
    menus.world.TouchUp(0, {start.x - 600.0f, start.y});
    menus.world.Step();
    EXPECT_LT(menus.ContentX(), -300.0f);
    // Time enough for a wrongly opened detail view or a leftover block to show.
    menus.world.Advance(1.0);
    EXPECT_FALSE(menus.Detail().Owner().ActiveSelf());
    EXPECT_FALSE(InteractionSpacer::Blocked());
    // More than five seconds have now passed since opening, so the hand would be visible if the
    // drag had not cancelled it.
    menus.world.Advance(5.0);
    EXPECT_FALSE(Hand(menus).ActiveSelf());
}

TEST(GalleryTest, EditionRecordsReadForgivingly)
{
    // A null warning means that the record must be read without a single warning; otherwise the
    // text has to occur in the log.
    struct Case {
        const char* text;
        std::size_t sprites;
        const char* warning;
    };
    // Bad entries are dropped one by one: the second record keeps its good sprite beside the
    // missing one. The third loses both, the number 7 and the path with "..", though that path
    // would lead to an existing motif. Without a usable list, as with an array at the top or text
    // cut short, the config is empty.
    const Case cases[] = {
        {R"({"Thumbnails": ["Textures/Thumbnails_Animals/00000_Mices"]})", 1, nullptr},
        {R"({"Thumbnails": ["Textures/Thumbnails_Animals/00000_Mices", "Textures/Thumbnails_Animals/NoSuchMotif"]})", 1,
            "could not be loaded"},
        {R"({"Thumbnails": [7, "Textures/Thumbnails_Comics/../Thumbnails_Animals/00000_Mices"]})", 0,
            "is not a resource path"},
        {R"({"Other": []})", 0, "holds no list"},
        {R"([1, 2])", 0, "holds no list"},
        {R"({"Thumbnails": [)", 0, "holds no list"},
    };
    for (const Case& c : cases) {
        test::World world;
        const GameEditionConfig config = GameEditionConfig::Parse(c.text, "test record");
        EXPECT_EQ(config.Thumbnails.size(), c.sprites) << c.text;
        if (c.warning) {
            EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Warning, c.warning)) << c.text;
        } else {
            EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u) << c.text;
        }
    }
    test::World world;
    // A record that does not exist gives an empty config and a warning too, so callers get a
    // usable object either way.
    EXPECT_TRUE(GameEditionConfig::Load("Configs/game_edition_nothing").Thumbnails.empty());
    EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Warning, "GameEditionConfig: the edition record"));
}

} // namespace
