/*
 * Runs the whole application in a simulated world and checks start-up, the back key, the splash
 * and the stored mute. The fixture builds the world around the app; a test then loads the main
 * scene, feeds key states, steps frames or advances time, and reads which panels are active. Back
 * key tests depend on timing: a release counts only outside the throttle's gap, so they wait
 * between presses. Drawn quads and the last sound buffer show what a player would see and hear.
 */
#include "game/app/App.h"

#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MusicToggleButton.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/menus/TitleScreenView.h"
#include "game/scenes/GameScenes.h"

#include "tests/game/app/ShellWorld.h"
#include "tests/support/AppOnWorld.h"
#include "tests/support/MemoryPrivateStore.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Root mean square, the measure of loudness used here. The sum is kept in double to limit
// rounding, and an empty buffer gives 0 instead of a division by zero. For {0.3, -0.4} it is
// sqrt(0.25 / 2), about 0.354.
float Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// Reads the panel's own active flag, so a panel can count as shown while a parent is inactive. A
// null panel counts as hidden.
bool Shown(const engine::Component* panel)
{
    return panel && panel->Owner().ActiveSelf();
}

// Whether the last frame drew a quad whose source name contains the text.
bool Drew(test::World& world, const std::string& text)
{
    // Quads without a source name are passed over before the text search.
    for (const engine::DrawQuad& quad : world.Services().Render().LastFrame().Quads) {
        if (quad.Source && quad.Source->find(text) != std::string::npos) return true;
    }
    return false;
}

// Collects the toggles below each root object of the current scene. The true argument takes in
// toggles on inactive objects too: the restart test counts two before it opens the gallery.
std::vector<MusicToggleButton*> Toggles(test::World& world)
{
    std::vector<MusicToggleButton*> toggles;
    for (engine::SceneObject* root : world.Scene().RootObjects()) {
        for (MusicToggleButton* toggle : root->GetComponentsInChildren<MusicToggleButton>(true)) toggles.push_back(toggle);
    }
    return toggles;
}

// Tests call StartMainScene before they use app, menu or Quit(), since both pointers are null
// until then.
class AppTest : public ::testing::Test {
protected:
    // The screen gets its size before any scene is loaded.
    AppTest() { world.SetScreenSize(2048, 1536); }

    void StartMainScene()
    {
        // The instances are read only after one frame has run with the scene requested. The ASSERT
        // macros return from the function they stand in, which is why this is a void helper and
        // not a constructor.
        world.Scenes().LoadScene(MAIN_SCENE_NAME);
        world.Step();
        app = App::Instance();
        ASSERT_NE(app, nullptr);
        menu = MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
        // Past the start-up, and past the throttle's gap from any start-up interaction.
        world.Advance(1.0);
    }

    // The back key goes down in one frame and comes up in the next.
    void PressBack()
    {
        world.BackKey(true);
        world.Step();
        world.BackKey(false);
        world.Step();
    }

    QuitGameView* Quit() { return menu->QuitGameView.Get(); }

    // Members are initialised in declaration order: setup must exist before it is handed to
    // MakeApp, and world refers into audio, so it has to follow it.
    AppSetup* setup = nullptr;
    test::ShellWorld audio{test::MakeApp({}, setup)};
    test::World& world = audio.world;
    App* app = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(AppTest, StartUpSetsInputFrameRateSoundTweensMenuAndPlayRoot)
{
    // Both settings are changed before start-up, so the checks below read what start-up itself has
    // set.
    world.Input().SetMultiTouchEnabled(false);
    world.Clock().SetTargetFrameRate(30);
    StartMainScene();

    EXPECT_TRUE(world.Input().MultiTouchEnabled());
    EXPECT_EQ(world.Clock().TargetFrameRate(), App::TARGET_FRAME_RATE);
    EXPECT_GE(world.Tweens().Capacity(), App::TWEEN_CAPACITY);

    ASSERT_NE(AudioPlayer::Instance(), nullptr);
    EXPECT_EQ(AudioPlayer::EffectSources().size(), 10u);
    engine::AudioSource* music = AudioPlayer::MusicSource();
    ASSERT_TRUE(music->Clip());
    EXPECT_EQ(music->Clip()->Name(), "kids_music_title");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());

    EXPECT_EQ(app->MainMenu.Get(), menu);
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_EQ(app->Game.Get(), Game::Instance());
    EXPECT_FALSE(Game::Instance()->Owner().ActiveSelf());

    // The title is the first screen; the other panels wait hidden.
    EXPECT_TRUE(Shown(menu));
    EXPECT_TRUE(Shown(menu->TitleScreenView.Get()));
    EXPECT_FALSE(Shown(menu->GalleryView.Get()));
    EXPECT_FALSE(Shown(menu->DetailView.Get()));
    EXPECT_FALSE(Shown(menu->PrivacyPolicyView.Get()));
    EXPECT_FALSE(Shown(Quit()));
    EXPECT_FALSE(InteractionSpacer::Blocked());
    // Walking the entries instead of counting them puts the text of an unexpected error into the
    // failure message.
    for (const engine::LogEntry& entry : engine::Log::Entries()) {
        EXPECT_NE(entry.Level, engine::LogLevel::Error) << entry.Text;
    }
}

TEST_F(AppTest, BackOnTheTitleOpensTheQuitDialogOnReleaseOnceWithinTheGapAndClosesItAgain)
{
    StartMainScene();
    // Held down, nothing happens.
    world.BackKey(true);
    world.Step(30);
    EXPECT_FALSE(Shown(Quit()));
    world.BackKey(false);
    world.Step();
    EXPECT_TRUE(Shown(Quit()));

    // A second release within 0.3 s is dropped: the dialog stays open.
    world.Step(3);
    // PressBack takes two frames, so its release comes five frames after the one that opened the
    // dialog.
    PressBack();
    // Long enough for the opening animation to end, so the scale can be compared with 1, and for
    // the throttle's gap to pass before the next press.
    world.Advance(0.5);
    EXPECT_TRUE(Shown(Quit()));
    EXPECT_NEAR(Quit()->Owner().Transform().LocalScale().x, 1.0f, 1e-4f);

    // Open, the next release closes it, animated: still shown while it shrinks.
    PressBack();
    EXPECT_TRUE(Shown(Quit()));
    // The extra 0.1 s lets the shrinking finish before the panel is expected to be inactive.
    world.Advance(QuitGameView::SCALE_TIME + 0.1);
    EXPECT_FALSE(Shown(Quit()));
}

TEST_F(AppTest, ABlockedReleaseIsDroppedAndNotReplayed)
{
    StartMainScene();
    // Interactions stay blocked through both frames of the key press; the hold is released only
    // afterwards. The second that follows gives a postponed release time to show itself.
    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    PressBack();
    hold.Release();
    world.Advance(1.0);
    EXPECT_FALSE(Shown(Quit()));
}

// Asking IsTooNarrow counts as an interaction in itself. The first answer shows that five held
// frames did not use up the throttle, and the same call then causes the later release to be
// dropped.
TEST_F(AppTest, FramesWithoutAReleaseLeaveTheThrottleAlone)
{
    StartMainScene();
    world.BackKey(true);
    world.Step(5);
    // The held key asked nothing: an interaction now is the first in over a second.
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    world.BackKey(false);
    world.Step();
    // And the release inside the gap of that interaction is dropped.
    EXPECT_FALSE(Shown(Quit()));
}

TEST_F(AppTest, ARunningPuzzleIsLeftAndThePanelsBeneathAreNotConsulted)
{
    StartMainScene();
    Game* game = Game::Instance();
    // Gallery and detail view are opened beneath the running game on purpose: if the back key
    // reached them as well, one of them would be closed at the end.
    menu->GalleryView->SetVisible(true);
    menu->DetailView->Owner().SetActive(true);
    game->Owner().SetActive(true);
    PressBack();
    world.Advance(1.5);
    // Game.Quit brought the menus back and hid the play root; the detail view is still open.
    EXPECT_FALSE(game->Owner().ActiveSelf());
    EXPECT_TRUE(Shown(menu->DetailView.Get()));
    EXPECT_TRUE(Shown(menu->GalleryView.Get()));
    EXPECT_FALSE(Shown(Quit()));
}

TEST_F(AppTest, EachReleaseClosesTheInnermostOpenPanel)
{
    StartMainScene();
    // Builds the stack by hand: detail view over gallery, with the title hidden. The releases then
    // have to undo it from the inside outwards.
    menu->GalleryView->ShowEdition("Animals");
    menu->TitleScreenView->SetVisible(false);
    menu->DetailView->Owner().SetActive(true);

    PressBack();
    // Each wait of 1.5 s outlasts the throttle's gap and the closing animation, so the next
    // release is judged by itself.
    world.Advance(1.5);
    EXPECT_FALSE(Shown(menu->DetailView.Get()));
    EXPECT_TRUE(Shown(menu->GalleryView.Get()));

    PressBack();
    world.Advance(1.5);
    EXPECT_FALSE(Shown(menu->GalleryView.Get()));
    EXPECT_TRUE(Shown(menu->TitleScreenView.Get()));
    EXPECT_FALSE(Shown(Quit()));

    // The policy is opened over the title, and its release must not fall through to the quit
    // dialog.
    menu->PrivacyPolicyView->SetVisible(true);
    PressBack();
    world.Advance(1.5);
    EXPECT_FALSE(Shown(menu->PrivacyPolicyView.Get()));
    EXPECT_FALSE(Shown(Quit()));

    // With the other panels closed, the same key now opens the quit dialog.
    PressBack();
    world.Advance(1.0);
    EXPECT_TRUE(Shown(Quit()));
}

// From the first frame: the splash with its logos, then the title screen with its music.
TEST_F(AppTest, TheApplicationShowsTheSplashThenTheTitleWithTheTitleTrackAudible)
{
    world.Scenes().LoadScene(SPLASH_SCENE_NAME);
    // The splash is still up after 1.5 s, and neither the app nor the audio player exists yet. The
    // main scene is expected by 3.2 s in all.
    world.Advance(1.5);
    EXPECT_TRUE(Drew(world, "maker_logo"));
    EXPECT_EQ(App::Instance(), nullptr);
    EXPECT_EQ(AudioPlayer::Instance(), nullptr);
    engine::SceneObject* splashLogo = world.Scenes().Find("product_logo");
    ASSERT_NE(splashLogo, nullptr);
    // Holding the shared pointer keeps the texture alive across the scene change, so the later
    // comparison cannot match a new texture that reuses a freed address.
    const std::shared_ptr<engine::Texture> logo = splashLogo->GetComponent<engine::Image>()->GetSprite()->GetTexture();

    world.Advance(1.7);
    ASSERT_NE(App::Instance(), nullptr);
    EXPECT_EQ(world.Scene().Name(), MAIN_SCENE_NAME);
    EXPECT_EQ(world.Scenes().Find("maker_logo"), nullptr);
    world.Advance(0.5);
    // The title screen with its two edition buttons.
    EXPECT_TRUE(Drew(world, "PlayButtonAnimals"));
    EXPECT_TRUE(Drew(world, "PlayButtonComics"));
    EXPECT_FALSE(Drew(world, "maker_logo"));
    // The title's logo is the splash's picture, not a second decode of the same file.
    engine::SceneObject* titleLogo = world.Scenes().Find("Logo");
    ASSERT_NE(titleLogo, nullptr);
    EXPECT_EQ(titleLogo->GetComponent<engine::Image>()->GetSprite()->GetTexture(), logo);

    const auto& log = audio.Mixer().PlayLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().Clip, "kids_music_title");
    EXPECT_FALSE(log.front().Muted);
    // What reached the sound device in the last frame is not silence.
    EXPECT_GT(Rms(world.Audio().LastBuffer), 0.01f);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

// Both runs get the same options and therefore the same private store, which stands for the
// storage that outlives the process. The inner block destroys the first world before the second is
// built.
TEST(AppRestart, TheMuteSetByAToggleIsBackAfterARestart)
{
    AppOptions options;
    options.PrivateStore = std::make_shared<test::MemoryPrivateStore>();
    AppSetup* setup = nullptr;
    {
        test::ShellWorld audio{test::MakeApp(options, setup)};
        audio.world.Scenes().LoadScene(MAIN_SCENE_NAME);
        audio.world.Step(2);
        ASSERT_EQ(Toggles(audio.world).size(), 2u);
        // The gallery's toggle, shown with the gallery.
        MainMenu::Instance()->GalleryView->ShowEdition("Animals");
        audio.world.Step();
        // Looks at the whole parent chain, because a toggle inside a hidden panel can be active
        // itself. If several were active, the last would be taken.
        MusicToggleButton* shown = nullptr;
        for (MusicToggleButton* toggle : Toggles(audio.world)) {
            if (toggle->Owner().ActiveInHierarchy()) shown = toggle;
        }
        ASSERT_NE(shown, nullptr);
        // Clicking the button, not setting the mute directly, puts the toggle's own wiring under
        // test.
        shown->Owner().GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(AudioPlayer::MuteMusic());
    }
    test::ShellWorld audio{test::MakeApp(options, setup)};
    // With preferences held only in memory the mute could not come from the store, so this is
    // checked before the scene loads.
    ASSERT_FALSE(engine::Preferences::Instance().IsMemoryOnly());
    audio.world.Scenes().LoadScene(MAIN_SCENE_NAME);
    audio.world.Step(2);
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    EXPECT_TRUE(AudioPlayer::MusicSource()->Mute());
    EXPECT_TRUE(AudioPlayer::MusicSource()->IsPlaying());
    // Both toggles must show the off picture, not just the one that was clicked in the first run.
    for (MusicToggleButton* toggle : Toggles(audio.world)) {
        const engine::Image* image = toggle->Owner().GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->SpriteName(), toggle->SpriteMusicOff()->Name());
    }
    audio.world.Advance(0.5);
    EXPECT_LT(Rms(audio.world.Audio().LastBuffer), 1e-6f);
    // The preferences are reached through a static instance, so they are reset for tests that run
    // later in the same process.
    engine::Preferences::Reset();
}

} // namespace
