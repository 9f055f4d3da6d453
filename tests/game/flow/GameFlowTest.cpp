/*
 * Drives whole games through a simulated world: load, intro, running play, restart, quit and a
 * load that fails. The fixture starts a game the way the menus do, counts the callback that
 * reports a finished load, and steps a game clock until the wanted state is reached. Most checks
 * compare that clock, the camera size and the piece states at chosen moments of the intro.
 * Game::Setup is static and outlives a test, so the fixture sets the edition and the punch again
 * before each one.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/app/AudioManager.h"
#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/menus/InteractionSpacer.h"

#include "engine/audio/Mixer.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cmath>

using board_test::BoardWorld;

namespace {

// Shared by the flow tests. The callbacks given to the game capture this object, so the game must
// not call them once the fixture is gone.
struct FlowTest : ::testing::Test {
    BoardWorld world;
    Game* game = nullptr;
    // Counts finished loads. It stays 0 when a game gives up or is left while it loads.
    int callbacks = 0;
    // Game time of the latest finished load, from which the intro's length is measured; -1 until
    // there is one.
    double callbackTime = -1.0;

    void SetUp() override
    {
        game = &world.BuildGame();
        Game::Setup.Edition = "Comics";
        Game::Setup.PunchID = "3x2";
    }

    double Now() { return world.Clock().GameTime(); }
    float CameraSize() { return world.Camera().OrthographicSize(); }
    GameState State() { return game->GameInputController->State(); }

    // Starts a game as the detail view's play button does (the motif was loaded when it opened);
    // a game that gives up lets go of `starting`.
    void Play(const std::string& punch)
    {
        Game::Setup.PunchID = punch;
        PuzzleLoader::LoadMotif();
        game->Play(
            [this] {
                ++callbacks;
                callbackTime = Now();
            },
            [this] { starting.Release(); });
    }
    // Kept as a member and not as a local of Play, because the game may give up many frames after
    // Play has returned.
    InteractionSpacer::Hold starting;
    // Plays until the intro has handed the board to the child.
    void PlayToRunning(const std::string& punch)
    {
        Play(punch);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(world.StepUntil([this] { return State() == GameState::Running; }, 15.0));
    }
};

TEST_F(FlowTest, ThePunchChoosesTheZooms)
{
    struct Case {
        const char* punch;
        float initial;
        float end;
    };
    // An unknown punch plays at 20 and keeps the close-up of the game before (0 before any).
    const Case cases[] = {
        {"9x9", 20.0f, 0.0f}, {"7x5", 12.0f, 8.5f}, {"3x2", 8.0f, 4.5f}, {"unknown", 20.0f, 4.5f},
        {"4x3", 11.0f, 7.0f}, {"5x4", 12.0f, 8.5f},
    };
    // The order of the cases matters, as the close-up carries over: "unknown" expects 4.5 only
    // because "3x2" ran just before it, and "9x9" expects 0 only because it is the first game.
    for (const Case& c : cases) {
        Game::Setup.PunchID = c.punch;
        game->Play(nullptr);
        EXPECT_EQ(game->InitialZoom(), c.initial) << c.punch;
        EXPECT_EQ(game->EndZoom(), c.end) << c.punch;
        EXPECT_EQ(CameraSize(), c.initial) << c.punch << ": the play size is set at once";
        // Stops this case's game and lets a frame pass, so that the next Play starts from a hidden
        // root.
        game->Owner().SetActive(false);
        world.Step();
    }
}

TEST_F(FlowTest, PlayShowsTheRootAndHidesThePreviewUntilTheLoadDressesIt)
{
    // These three lines set the opposite of what Play has to leave behind, so that values which
    // were right by chance can't pass: preview shown, order 40 and a finished game.
    game->SnapPreview->Owner().SetActive(true);
    game->GameInputController->SetCurrentSortingOrder(40);
    game->GameInputController->SetState(GameState::GameOver);
    Play("3x2");
    EXPECT_TRUE(game->Owner().ActiveSelf());
    EXPECT_FALSE(game->SnapPreview->Owner().ActiveSelf());
    EXPECT_EQ(State(), GameState::Initializing);
    EXPECT_EQ(game->GameInputController->CurrentSortingOrder(), 1);
    EXPECT_TRUE(game->GameMenu->Owner().ActiveSelf());
    // The preview may come back only with the loaded pieces, so it is looked at again after the
    // callback.
    ASSERT_TRUE(world.StepUntil([this] { return callbacks > 0; }));
    EXPECT_TRUE(game->SnapPreview->Owner().ActiveSelf());
}

TEST_F(FlowTest, TheIntroShowsTheWholePictureThenScattersThePieces)
{
    // A 7x5 game has 35 pieces, a play size of 12 and a close-up of 8.5, so the two camera sizes
    // are easy to tell apart.
    Play("7x5");
    EXPECT_EQ(CameraSize(), 12.0f);
    ASSERT_TRUE(world.StepUntil([this] { return callbacks > 0; }));
    // Right after the layout: the finished picture in close-up, every piece on its target.
    ASSERT_EQ(game->PuzzlePieces.size(), 35u);
    EXPECT_EQ(CameraSize(), 8.5f);
    for (const PuzzlePiece* p : game->PuzzlePieces) {
        EXPECT_EQ(p->RenderState(), PuzzlePieceRenderState::Finished);
        EXPECT_TRUE(p->Owner().ActiveSelf());
        EXPECT_EQ(p->Position(), p->GetPunch().GetPieceTargetPosition(*p));
    }
    // The layouter measured the screen at the play size.
    EXPECT_NEAR(game->PuzzleLayouter->WorldPositionTopRight().y, 12.0f * 0.96f, 1e-4f);

    // 1.3 s of the whole picture, then 1.5 s of zooming out, then the start sound and 0.5 s.
    world.Advance(1.25);
    // At 1.25 s the 1.3 s hold isn't over, so the camera hasn't moved yet.
    EXPECT_EQ(CameraSize(), 8.5f);
    EXPECT_EQ(State(), GameState::Initializing);
    // Now 2.05 s after the load, which is 0.75 s into the 1.5 s zoom: the size must lie strictly
    // between close-up and play size.
    world.Advance(0.8);
    EXPECT_GT(CameraSize(), 8.5f);
    EXPECT_LT(CameraSize(), 12.0f);
    // The pieces leave the finished look while the camera is still moving, not at the end of the
    // zoom.
    for (const PuzzlePiece* p : game->PuzzlePieces) EXPECT_EQ(p->RenderState(), PuzzlePieceRenderState::Idle);
    world.StepUntil([this] { return State() == GameState::Running; });
    // 1.3 + 1.5 + 0.5 = 3.3 s from the load to the first input. The tolerance is there because the
    // state is only seen at whole frames.
    EXPECT_NEAR(Now() - callbackTime, 3.3, 0.04);
    EXPECT_EQ(CameraSize(), 12.0f);
    EXPECT_EQ(callbacks, 1);
    // The flights have ended (2.8 s of delay and 0.5 s of flight).
    for (const PuzzlePiece* p : game->PuzzlePieces) {
        EXPECT_NEAR(p->Transform().Position().x, p->InitialPosition().x, 1e-3f);
        EXPECT_NEAR(p->Transform().Position().y, p->InitialPosition().y, 1e-3f);
    }
}

TEST_F(FlowTest, TouchesDuringTheIntroDoNothing)
{
    Play("3x2");
    ASSERT_TRUE(world.StepUntil([this] { return callbacks > 0; }));
    // Two seconds after the load lies inside the 3.3 s intro and before the flights begin at 2.8
    // s, so the piece rests where the touch is aimed.
    world.Advance(2.0);
    const PuzzlePiece* piece = game->PuzzlePieces.front();
    const engine::Vector2 screen = world.Camera().WorldToScreenPoint(piece->Transform().Position());
    world.TouchDown(1, screen);
    // Several frames with the finger down, so that a pick-up which comes a frame late would show
    // too.
    world.Step(3);
    EXPECT_FALSE(piece->CurrentFinger);
    EXPECT_NE(piece->RenderState(), PuzzlePieceRenderState::Selected);
    world.TouchUp(1, screen);
    world.Step();
}

TEST_F(FlowTest, RestartScattersTheSamePiecesAndHandsThemBackAfterTwoSeconds)
{
    PlayToRunning("3x2");
    const std::vector<PuzzlePiece*> pieces = game->PuzzlePieces;
    // The counter runs on over all games, so only its difference tells whether the restart read
    // the archive.
    const int reads = PuzzleLoader::ArchiveReads();
    // Puts the board into the state of a won game by hand: no piece can be picked up and each one
    // looks finished.
    for (PuzzlePiece* p : pieces) {
        p->SetIsPickupEnabled(false);
        p->ForceRenderState(PuzzlePieceRenderState::Finished, false, 0.0f);
    }
    game->GameInputController->SetState(GameState::GameOver);
    game->GameInputController->SetCurrentSortingOrder(99);

    game->Restart();
    const double start = Now();
    EXPECT_TRUE(game->GameMenu->Owner().ActiveSelf());
    world.Advance(1.95);
    // Unlike a fresh game, a restart doesn't go back to Initializing. The old GameOver state is
    // what keeps fingers off the pieces until the two seconds are over.
    EXPECT_EQ(State(), GameState::GameOver);
    for (const PuzzlePiece* p : pieces) EXPECT_FALSE(p->IsPickupEnabled());
    world.StepUntil([this] { return State() == GameState::Running; });
    EXPECT_NEAR(Now() - start, 2.0, 0.04);
    for (const PuzzlePiece* p : pieces) {
        EXPECT_TRUE(p->IsPickupEnabled());
        EXPECT_EQ(p->RenderState(), PuzzlePieceRenderState::Idle);
    }
    EXPECT_EQ(game->GameInputController->CurrentSortingOrder(), 1);
    EXPECT_EQ(PuzzleLoader::ArchiveReads(), reads);
    EXPECT_EQ(game->PuzzlePieces.size(), pieces.size());
    // Positions are compared only after another 0.6 s, when the pieces have come to rest.
    world.Advance(0.6);
    for (const PuzzlePiece* p : pieces) EXPECT_NEAR(p->Position().x, p->InitialPosition().x, 1e-3f);
}

TEST_F(FlowTest, QuitReleasesThePiecesAndHidesThePlayRoot)
{
    PlayToRunning("5x4");
    // Shared pointers taken before the quit keep the texture objects alive, so that they can still
    // be asked whether their contents were released.
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const engine::Sprite& s : *PuzzleLoader::Sprites()) textures.push_back(s.GetTexture());
    const auto motif = PuzzleLoader::CurrentMotif();
    ASSERT_NE(motif, nullptr);
    // Handles in place of raw pointers, because the pieces' objects are gone by the time they are
    // asked.
    std::vector<engine::Ref<engine::SceneObject>> objects;
    for (PuzzlePiece* p : game->PuzzlePieces) objects.push_back(p->Owner().GetRef());

    game->Quit();
    ASSERT_TRUE(world.StepUntil([this] { return !game->Owner().ActiveSelf(); }, 2.0));
    world.Step();
    EXPECT_TRUE(game->PuzzlePieces.empty());
    for (const auto& o : objects) EXPECT_FALSE(o.IsAlive());
    for (const auto& t : textures) EXPECT_TRUE(t->IsReleased());
    EXPECT_TRUE(motif->IsReleased());
    EXPECT_FALSE(game->GameMenu->Owner().ActiveSelf());
    // The play ended with the quit itself, before the fade: no finger moves a piece after it.
    EXPECT_EQ(State(), GameState::GameOver);

    // The next game reads the archive again.
    const int reads = PuzzleLoader::ArchiveReads();
    PlayToRunning("5x4");
    // Exactly one more read: the quit dropped the loaded data, and a whole 5x4 game needs the
    // archive only once.
    EXPECT_EQ(PuzzleLoader::ArchiveReads(), reads + 1);
    EXPECT_EQ(game->PuzzlePieces.size(), 20u);
}

TEST_F(FlowTest, HidingThePlayRootEndsTheIntro)
{
    Play("3x2");
    ASSERT_TRUE(world.StepUntil([this] { return callbacks > 0; }));
    // Half a second is inside the 1.3 s hold of the whole picture, so the camera is still at the
    // 3x2 close-up of 4.5.
    world.Advance(0.5);
    game->Owner().SetActive(false);
    // Longer than the rest of the intro, which would have reached Running if it had gone on while
    // the root was hidden.
    world.Advance(5.0);
    EXPECT_EQ(State(), GameState::Initializing);
    EXPECT_EQ(CameraSize(), 4.5f);
    for (const PuzzlePiece* p : game->PuzzlePieces) EXPECT_EQ(p->RenderState(), PuzzlePieceRenderState::Finished);
}

TEST_F(FlowTest, AGameThatCannotLoadStoresNoStarAndReturnsToTheMenus)
{
    // The flag does two jobs: it chooses the crafted data folder, and it chooses the log level
    // expected, a warning for the missing archive and an error for the unusable record.
    struct Case {
        const char* what;
        const char* punch;
        bool craftedWithoutRecord;
        const char* loaderMessage;
    };
    const Case cases[] = {
        {"no archive", "9x9", false, "PuzzleLoader: Could not load punch bundle from path"},
        {"no record", "3x2", true, "PuzzleLoader.LoadPuzzlePieces: no usable punch record"},
    };
    for (const Case& c : cases) {
        // Without this the second case could pass on the "no piece could be built" warning left by
        // the first.
        engine::Log::Reset();
        board_test::CraftedData data;
        if (c.craftedWithoutRecord) {
            // With a copy of the 3x2 archive the load gets past the first case's failure and stops
            // at the record.
            data.CopyFromData("StreamingAssets/Lurvanetto/punch_3x2");
            world.UseDataFolder(data.Root());
        }
        callbacks = 0;
        // The play button blocks the interface until the game takes over.
        starting = InteractionSpacer::BlockInteractions();
        Play(c.punch);
        world.StepUntil([this] { return !game->Owner().ActiveSelf(); });
        // Well past the 3.3 s of an intro, so a late callback, a late start or a late star would
        // be caught.
        world.Advance(10.0);
        EXPECT_TRUE(BoardWorld::LogContains(engine::LogLevel::Warning, "Game: no piece could be built")) << c.what;
        const engine::LogLevel level = c.craftedWithoutRecord ? engine::LogLevel::Error : engine::LogLevel::Warning;
        EXPECT_TRUE(BoardWorld::LogContains(level, c.loaderMessage)) << c.what;
        EXPECT_FALSE(PersistenceManager::Instance().HasStar(Game::Setup.Motif, c.punch)) << c.what;
        EXPECT_FALSE(game->Owner().ActiveSelf()) << c.what;
        EXPECT_EQ(callbacks, 0) << c.what;
        // Neither state may be reached: Running would hand over an empty board, and GameOver is
        // the state of a finished one.
        EXPECT_NE(State(), GameState::Running) << c.what;
        EXPECT_NE(State(), GameState::GameOver) << c.what;
        EXPECT_FALSE(PuzzleLoader::Sprites()) << c.what;
        // The hold taken before Play is let go by the second callback; if the game never called
        // it, the menus would stay blocked.
        EXPECT_FALSE(InteractionSpacer::Blocked()) << c.what;
        // Goes back to the shared data while the crafted folder's object still exists, as it ends
        // with this pass of the loop.
        world.UseDataFolder(board_test::DATA_DIR);
    }
}

TEST_F(FlowTest, CameraZoomTweensFromWhereItIsAndCancelsTheOneBefore)
{
    game->SetCameraZoom(4.0f, false);
    EXPECT_EQ(CameraSize(), 4.0f);
    game->SetCameraZoom(12.0f, true, 1.0f);
    world.Advance(0.5);
    const float midway = CameraSize();
    // Halfway through one second from 4 to 12 is 4 + 8 * 0.5 = 8.
    EXPECT_NEAR(midway, 8.0f, 0.3f);
    game->SetCameraZoom(2.0f, true, 1.0f);
    world.Step();
    // One frame into the new tween the size is just under the midway value and above 7, so it
    // started from where the camera was, not from 4 or 12, and the old tween no longer pulls it
    // up.
    EXPECT_LT(CameraSize(), midway);
    EXPECT_GT(CameraSize(), 7.0f);
    world.Advance(1.05);
    EXPECT_EQ(CameraSize(), 2.0f);
    game->SetCameraZoom(6.0f, true, 1.0f);
    // A direct set must also cancel a tween that hasn't had a frame yet. After 1.1 s, longer than
    // that tween, the size is still 3.
    game->SetCameraZoom(3.0f, false);
    EXPECT_EQ(CameraSize(), 3.0f);
    world.Advance(1.1);
    EXPECT_EQ(CameraSize(), 3.0f);
}

// There are no pieces before the first load, so the call must cope with an empty list even when it
// is asked to animate.
TEST_F(FlowTest, SetPiecesStateOnAnEmptyBoardDoesNothing)
{
    game->SetPiecesState(PuzzlePieceRenderState::Finished, true, 1.0f);
    world.Step();
    EXPECT_TRUE(game->PuzzlePieces.empty());
}

// Stands outside the fixture because it needs a play root that isn't initialized yet: Instance()
// is null until Initialize sets it.
TEST(GameInitializeTest, HidesTheRootAndCopiesTheMaterials)
{
    BoardWorld world;
    Game& fresh = BuildPlayRoot(world.Scene());
    // Taken before Initialize, which puts copies in their place. Afterwards the pointers differ
    // but the shader is the same.
    const auto shared = fresh.PuzzlePieceMaterial();
    const auto sharedShadow = fresh.PuzzlePieceShadowMaterial();
    EXPECT_EQ(Game::Instance(), nullptr);
    fresh.Initialize();
    EXPECT_EQ(Game::Instance(), &fresh);
    EXPECT_FALSE(fresh.Owner().ActiveSelf());
    EXPECT_NE(fresh.PuzzlePieceMaterial(), shared);
    EXPECT_NE(fresh.PuzzlePieceShadowMaterial(), sharedShadow);
    EXPECT_EQ(fresh.PuzzlePieceMaterial()->ShaderName(), shared->ShaderName());
}

} // namespace

namespace {

TEST_F(FlowTest, QuitShowsTheMainMenuAtOnceAndReleasesThePiecesAfterItsFadeIn)
{
    // The fixture has no main menu of its own. This one is hidden first, so its showing can only
    // come from the quit.
    engine::SceneObject& menuObject = world.CreateObject("MainMenu");
    menuObject.AddComponent<engine::CanvasGroup>();
    auto& mainMenu = menuObject.AddComponent<MainMenu>();
    mainMenu.Initialize();
    mainMenu.SetVisible(false);

    PlayToRunning("3x2");
    game->Quit();
    EXPECT_TRUE(menuObject.ActiveSelf());
    EXPECT_EQ(game->PuzzlePieces.size(), 6u);
    // Halfway through the fade all six pieces must still be there, as the board can be seen behind
    // the menu.
    world.Advance(MainMenu::FADE_TIME * 0.5);
    EXPECT_EQ(game->PuzzlePieces.size(), 6u);
    EXPECT_TRUE(game->Owner().ActiveSelf());
    world.Advance(MainMenu::FADE_TIME * 0.5 + 0.05);
    EXPECT_TRUE(game->PuzzlePieces.empty());
    EXPECT_FALSE(game->Owner().ActiveSelf());
    EXPECT_TRUE(menuObject.ActiveSelf());
}

} // namespace

namespace {

TEST_F(FlowTest, GameMusicAtPlayTheStartSoundBeforeInputAndTheTitleTrackAtQuit)
{
    engine::Mixer& mixer = world.Services().Mixer();
    AudioManager::Initialize();
    // Drops whatever was logged before, so that the log counts only what this game plays.
    mixer.ClearPlayLog();

    PlayToRunning("4x3");
    const double running = Now();
    std::vector<engine::Mixer::PlayRecord> records(mixer.PlayLog().begin(), mixer.PlayLog().end());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Source, AudioPlayer::MUSIC_SOURCE_NAME);
    // Either game track may be chosen, so the test accepts both.
    EXPECT_TRUE(records[0].Clip == AudioManager::GAME_TRACK_1 || records[0].Clip == AudioManager::GAME_TRACK_2)
        << records[0].Clip;
    EXPECT_EQ(records[1].Clip, "kids_start");
    EXPECT_FALSE(records[1].Loop);
    EXPECT_EQ(records[1].Volume, 1.0f);
    EXPECT_EQ(records[1].Pitch, 1.0f);
    // The hold of 1.3 s and the zoom of 1.5 s put the sound 2.8 s after the load; input follows
    // 0.5 s later.
    EXPECT_NEAR(records[1].GameTime, callbackTime + 2.8, 0.04);
    EXPECT_NEAR(running - records[1].GameTime, 0.5, 0.04);

    mixer.ClearPlayLog();
    game->Quit();
    ASSERT_FALSE(mixer.PlayLog().empty());
    EXPECT_EQ(mixer.PlayLog().back().Clip, AudioManager::TITLE_TRACK);
}

} // namespace

namespace {

TEST_F(FlowTest, LeavingWhileTheArchiveIsStillReadBuildsNothingAndTheNextGameStarts)
{
    Play("7x5");
    // One frame starts the load but doesn't finish it, so the quit comes in between.
    world.Step();
    game->Quit();
    EXPECT_FALSE(game->Owner().ActiveSelf());
    // Gives the abandoned read time to end; its result must be thrown away and not built under the
    // layouter.
    world.Advance(1.0);
    EXPECT_TRUE(game->PuzzlePieces.empty());
    EXPECT_EQ(game->PuzzleLayouter->Owner().Children().size(), 0u);
    EXPECT_EQ(callbacks, 0);

    PlayToRunning("7x5");
    EXPECT_EQ(game->PuzzlePieces.size(), 35u);
    // One and not two: the abandoned load never reported, not even during the next game.
    EXPECT_EQ(callbacks, 1);
}

} // namespace
