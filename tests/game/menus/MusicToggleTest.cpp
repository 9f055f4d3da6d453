/*
 * Checks the music toggle from the click through to the sound, the stored setting and the picture
 * on each toggle. The mute state is shared: a click changes it in the audio player, it is written
 * to the preferences, and the toggles redraw from it. Sound has to be initialised before a toggle
 * is, and a toggle needs its image and button by the time Initialize() runs. The last test runs
 * two worlds in turn over one store to stand for a restart.
 */
#include "game/menus/MusicToggleButton.h"

#include "game/app/AudioManager.h"
#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/InteractionSpacer.h"

#include "tests/game/app/ShellWorld.h"
#include "tests/support/MemoryPrivateStore.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/assets/Resources.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class MusicToggleTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the world already exists when sound is set up.
    MusicToggleTest()
    {
        AudioManager::Initialize();
        world.Step();
    }

    // A toggle as the menus build one: the button and its image on one object.
    MusicToggleButton& MakeToggle(const std::string& name)
    {
        // Initialize() is left to the test, which can then change the mute state or add more
        // toggles first.
        engine::SceneObject& object = engine::CreateUiObject(world.Scene(), name, nullptr);
        object.AddComponent<engine::Image>();
        object.AddComponent<engine::Button>();
        auto& toggle = object.AddComponent<MusicToggleButton>();
        world.Step();
        return toggle;
    }
    static engine::Image& ImageOf(MusicToggleButton& toggle) { return *toggle.Owner().GetComponent<engine::Image>(); }
    static engine::Button& ButtonOf(MusicToggleButton& toggle) { return *toggle.Owner().GetComponent<engine::Button>(); }
    int ClicksPlayed() const
    {
        int count = 0;
        // Counts the click sounds playing at this moment, not those of the past, so it has to be
        // asked right after the click.
        for (engine::AudioSource* source : AudioPlayer::EffectSources()) {
            if (source->IsPlaying() && source->Clip() && source->Clip()->Name() == AudioManager::CLICK) ++count;
        }
        return count;
    }

    test::ShellWorld audio;
    // Refers into the member above and must stay declared after it, since members are initialised
    // in order of declaration.
    test::World& world = audio.world;
};

TEST_F(MusicToggleTest, EveryToggleFollowsAClickOnAnyOfThem)
{
    MusicToggleButton& gallery = MakeToggle("GalleryToggle");
    MusicToggleButton& inGame = MakeToggle("GameToggle");
    gallery.Initialize();
    inGame.Initialize();
    EXPECT_EQ(ImageOf(gallery).SpriteName(), gallery.SpriteMusicOn()->Name());
    EXPECT_EQ(ImageOf(inGame).SpriteName(), inGame.SpriteMusicOn()->Name());
    EXPECT_NE(gallery.SpriteMusicOn()->Name(), gallery.SpriteMusicOff()->Name());

    ButtonOf(gallery).Click();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    EXPECT_TRUE(AudioPlayer::MusicSource()->Mute());
    // Muted, the track keeps running silently.
    EXPECT_TRUE(AudioPlayer::MusicSource()->IsPlaying());
    EXPECT_TRUE(PersistenceManager::Instance().MuteMusic());
    // The stored value is checked apart from the manager's own answer, because the next run has
    // nothing but the store to read.
    EXPECT_EQ(engine::Preferences::Instance().GetInt(PersistenceManager::MUTE_MUSIC_KEY), 1);
    EXPECT_EQ(ImageOf(gallery).SpriteName(), gallery.SpriteMusicOff()->Name());
    EXPECT_EQ(ImageOf(inGame).SpriteName(), inGame.SpriteMusicOff()->Name());
    // The click is an effect: heard whatever the music state.
    EXPECT_EQ(ClicksPlayed(), 1);

    // Switching back through the other toggle shows that neither of them keeps a state of its own.
    ButtonOf(inGame).Click();
    EXPECT_FALSE(AudioPlayer::MuteMusic());
    EXPECT_FALSE(AudioPlayer::MusicSource()->Mute());
    EXPECT_FALSE(PersistenceManager::Instance().MuteMusic());
    EXPECT_EQ(ImageOf(gallery).SpriteName(), gallery.SpriteMusicOn()->Name());
    EXPECT_EQ(ImageOf(inGame).SpriteName(), inGame.SpriteMusicOn()->Name());
}

TEST_F(MusicToggleTest, WorksDuringABlockAndInsideTheGapWithoutCountingAsAnInteraction)
{
    MusicToggleButton& toggle = MakeToggle("Toggle");
    toggle.Initialize();
    engine::SceneObject& other = engine::CreateUiObject(world.Scene(), "Other", nullptr);
    auto& button = other.AddComponent<engine::Button>();
    int otherClicks = 0;
    // Connected through the helper, this button obeys the block and the minimum gap, which makes
    // its counter the measure for the toggle's effect on both.
    GUIHelper::Connect(button, [&otherClicks] { ++otherClicks; });

    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    ButtonOf(toggle).Click();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    // Without the release the ordinary button would be refused below for the block and not for the
    // gap.
    hold.Release();

    // Right after an accepted interaction, the toggle still answers...
    button.Click();
    // Two clicks in a row cancel out: muted by the click above, the music goes on and then off
    // again. Had either been swallowed by the gap, it would end up playing.
    ButtonOf(toggle).Click();
    ButtonOf(toggle).Click();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    EXPECT_EQ(otherClicks, 1);
    // ...and its clicks never moved the throttle's mark.
    world.StepBy(InteractionSpacer::MINIMUM_GAP_BETWEEN_INTERACTIONS);
    // The toggle is clicked immediately before the ordinary button. If it counted as an
    // interaction, the next click would fall inside a new gap and the counter would stay at 1.
    ButtonOf(toggle).Click();
    button.Click();
    EXPECT_EQ(otherClicks, 2);
}

TEST_F(MusicToggleTest, ShowsTheStoredStateFromItsFirstFrame)
{
    // Muted before the toggle exists, so no change reaches it later and the right picture can come
    // only from reading the state in Initialize().
    AudioPlayer::SetMuteMusic(true);
    MusicToggleButton& toggle = MakeToggle("Toggle");
    toggle.Initialize();
    EXPECT_EQ(ImageOf(toggle).SpriteName(), toggle.SpriteMusicOff()->Name());
}

TEST_F(MusicToggleTest, ASpriteGivenByTheSceneIsUsed)
{
    engine::SceneObject& object = engine::CreateUiObject(world.Scene(), "Toggle", nullptr);
    auto& image = object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<engine::Button>();
    auto& toggle = object.AddComponent<MusicToggleButton>();
    std::optional<engine::Sprite> on = engine::Resources::LoadSprite("UI/star_filled");
    std::optional<engine::Sprite> off = engine::Resources::LoadSprite("UI/star_empty");
    ASSERT_TRUE(on && off);
    // Sprites, image and button are all given before Initialize(), which draws the first picture.
    // The two star sprites merely have to differ from each other.
    toggle.SetSprites(on, off);
    toggle.SetImage(image);
    toggle.SetButton(button);
    world.Step();
    toggle.Initialize();
    EXPECT_EQ(image.SpriteName(), on->Name());
    button.Click();
    EXPECT_EQ(image.SpriteName(), off->Name());
}

TEST_F(MusicToggleTest, AToggleWithoutButtonOrImageReportsTheWiringFault)
{
    engine::SceneObject& object = engine::CreateUiObject(world.Scene(), "Bare", nullptr);
    auto& toggle = object.AddComponent<MusicToggleButton>();
    world.Step();
    toggle.Initialize();
    // Both messages come from one call, so a missing image must not keep the missing button from
    // being reported.
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "MusicToggleButton: no image"));
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Error, "MusicToggleButton: no button"));
}

// The mute setting is read back from the store when the next run sets sound up.
TEST(MusicToggleRestart, TheMuteSettingSurvivesARestart)
{
    // Lives outside both worlds, as the saved file would outlive the application.
    const auto store = std::make_shared<test::MemoryPrivateStore>();
    {
        test::ShellWorld audio;
        test::World& world = audio.world;
        // The store is opened before sound is set up, because AudioManager::Initialize() takes the
        // mute setting from it.
        ASSERT_TRUE(engine::Preferences::Instance().Open(store, "prefs.txt"));
        AudioManager::Initialize();
        engine::SceneObject& object = engine::CreateUiObject(world.Scene(), "Toggle", nullptr);
        object.AddComponent<engine::Image>();
        auto& button = object.AddComponent<engine::Button>();
        auto& toggle = object.AddComponent<MusicToggleButton>();
        world.Step();
        toggle.Initialize();
        button.Click();
        ASSERT_TRUE(AudioPlayer::MuteMusic());
    }
    test::ShellWorld audio;
    // A new world starts with music on, so the muted state found below can have come only from the
    // store.
    EXPECT_FALSE(AudioPlayer::MuteMusic());
    ASSERT_TRUE(engine::Preferences::Instance().Open(store, "prefs.txt"));
    AudioManager::Initialize();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    EXPECT_TRUE(AudioPlayer::MusicSource()->Mute());
    EXPECT_TRUE(AudioPlayer::MusicSource()->IsPlaying());
    // The preferences are one shared instance, reset here so that this store does not carry over
    // into other tests.
    engine::Preferences::Reset();
}

} // namespace
