#include "tests/support/World.h"
#include "tests/game/gameplay/PlayedSounds.h"

#include "game/app/AudioManager.h"

#include "game/app/PersistenceManager.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/PuzzlePieceRenderState.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameModeController.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/menus/InteractionSpacer.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct PunchCase {
    const char* punch;
    int pieces;
    float initialZoom;
    float endZoom;
    float pulseTime;
    int fingersAtOnce;
};

// Whole games on the real punch archives, from Game.Play to the restart button and into the next
// game, played by touches the way a child plays: fingers land on pieces, drag them home and lift.
class GameDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.SetScreenSize(1920, 1080);
        world.SetDpi(160.0f);
        MouseTouchInputController::SetUseTouchesOverride(true);
        AudioManager::Initialize();
        game = &BuildPlayRoot(world.Scene());
        BuildGameMenuWidgets(world.Scene(), *game->GameMenu);
        game->Initialize();
        camera = engine::Camera::Main();
    }

    GameInputController& Controller() { return *game->GameInputController; }
    double Now() { return world.Clock().GameTime(); }

    // Steps frames until the condition holds; false after `seconds` without it.
    template <class Condition>
    bool StepUntil(Condition condition, double seconds)
    {
        const double end = Now() + seconds;
        while (!condition()) {
            if (Now() > end) return false;
            world.Step();
        }
        return true;
    }

    // Where the piece belongs in the world, as the snapping test places it.
    engine::Vector3 TargetOf(const PuzzlePiece& piece)
    {
        const engine::Vector2 rotated = engine::math::Rotate(
            piece.GetPunch().GetPieceTargetPosition(piece).XY(), static_cast<float>(piece.GetPunch().CorrectRotation));
        return game->SnapPreview->Owner().Transform().Position() + engine::Vector3(rotated, 0.0f);
    }

    // The free piece a finger at the world point would take: the highest drawn one there.
    PuzzlePiece* TopFreePieceAt(engine::Vector3 point)
    {
        PuzzlePiece* top = nullptr;
        for (engine::BoxCollider2D* collider : engine::Physics2D::Current()->OverlapPointAll(point.XY())) {
            PuzzlePiece* piece = collider->GetComponent<PuzzlePiece>();
            if (piece && (!top || piece->SortingOrder() > top->SortingOrder())) top = piece;
        }
        return top;
    }

    // Puts one finger on each of up to `count` free pieces at once (each on a spot where its
    // piece lies on top), drags them home over a few frames and lifts them together. Gives the
    // pieces moved.
    std::vector<PuzzlePiece*> DragHome(int count)
    {
        std::vector<PuzzlePiece*> chosen;
        for (PuzzlePiece* piece : game->PuzzlePieces) {
            if (static_cast<int>(chosen.size()) >= count) break;
            if (!piece->IsPickupEnabled()) continue;
            if (TopFreePieceAt(piece->Owner().Transform().Position()) != piece) continue;
            chosen.push_back(piece);
        }
        if (chosen.empty()) {
            for (PuzzlePiece* piece : game->PuzzlePieces) {
                if (piece->IsPickupEnabled()) {
                    chosen.push_back(piece);
                    break;
                }
            }
        }
        std::vector<int> fingers;
        for (PuzzlePiece* piece : chosen) {
            fingers.push_back(nextFinger++);
            world.TouchDown(fingers.back(), camera->WorldToScreenPoint(piece->Owner().Transform().Position()));
        }
        world.Step();

        std::map<int, engine::Vector2> starts;
        std::map<int, engine::Vector2> ends;
        std::vector<PuzzlePiece*> held;
        for (const auto& input : Controller().GameInputs()) {
            PuzzlePiece* piece = input->CurrentPiece();
            const int finger = *piece->CurrentFinger;
            starts[finger] = {input->TouchInput->Position.x, input->TouchInput->Position.y};
            const engine::Vector3 goal = TargetOf(*piece) - input->DragOffset();
            ends[finger] = camera->WorldToScreenPoint(goal);
            held.push_back(piece);
        }
        EXPECT_EQ(held.size(), chosen.size()) << "every finger holds a piece";
        constexpr int STEPS = 6;
        for (int s = 1; s <= STEPS; ++s) {
            const float k = static_cast<float>(s) / STEPS;
            for (const auto& [finger, start] : starts) {
                const engine::Vector2 end = ends[finger];
                world.TouchMove(finger, {start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
            }
            world.Step();
        }
        for (int finger : fingers) world.TouchUp(finger, ends.count(finger) ? ends[finger] : engine::Vector2{});
        world.Step();
        if (held.size() > 1) ++multiFingerRounds;
        // A pick-up sounds when the fingers land, a snap when they lift.
        expectedEffects.insert(expectedEffects.end(), held.size(), "kids_drag");
        expectedEffects.insert(expectedEffects.end(), held.size(), "kids_snap");
        return held;
    }

    // Plays the punch from Game.Play until every piece has snapped, one finger at a time.
    void PlayToTheLastSnap(const char* punch)
    {
        Game::Setup.PunchID = punch;
        Game::Setup.Edition = "Animals";
        Game::Setup.Motif = "00001_KittenGarden";
        game->Play(nullptr);
        ASSERT_TRUE(StepUntil([&] { return Controller().State() == GameState::Running; }, 30.0));
        while (Controller().State() == GameState::Running) ASSERT_FALSE(DragHome(1).empty());
    }

    // A tap on the centre of an interface object, as a finger makes it.
    void Tap(const engine::SceneObject& object)
    {
        const engine::Rect rect = object.GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        world.TouchDown(nextFinger, centre);
        world.Step();
        world.TouchUp(nextFinger++, centre);
        world.Step();
    }

    test::World world;
    engine::UiSystem& ui = world.Services().Ui();
    Game* game = nullptr;
    engine::Camera* camera = nullptr;
    int nextFinger = 0;
    int multiFingerRounds = 0;
    engine::Mixer& mixer = world.Services().Mixer();
    std::vector<std::string> expectedEffects;
};

class WholeGame : public GameDriver, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(WholeGame, FromPlayToTheRestartButtonAndIntoTheNextGame)
{
    const PunchCase& c = GetParam();
    Game::Setup.PunchID = c.punch;
    Game::Setup.Edition = "Animals";
    Game::Setup.Motif = "00001_KittenGarden";
    int callbacks = 0;
    game->Play([&callbacks] { ++callbacks; });
    EXPECT_FLOAT_EQ(game->InitialZoom(), c.initialZoom);
    EXPECT_FLOAT_EQ(game->EndZoom(), c.endZoom);

    // The intro: no finger is served before the controller runs.
    world.TouchDown(99, {960.0f, 540.0f});
    ASSERT_TRUE(StepUntil([&] { return Controller().State() == GameState::Running; }, 30.0));
    world.TouchUp(99, {960.0f, 540.0f});
    world.Step();
    ASSERT_EQ(game->PuzzlePieces.size(), static_cast<std::size_t>(c.pieces));
    EXPECT_EQ(callbacks, 1);
    const std::vector<std::string> music = gameplay_test::MusicStarted(mixer);
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music.back() == AudioManager::GAME_TRACK_1 || music.back() == AudioManager::GAME_TRACK_2) << music.back();
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), std::vector<std::string>{"kids_start"});
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), c.initialZoom);
    for (PuzzlePiece* piece : game->PuzzlePieces) EXPECT_FALSE(piece->CurrentFinger.has_value());
    EXPECT_EQ(Controller().CurrentSortingOrder(), 1 + 2 * c.pieces);

    // The first pick-up of the game draws at 1 + 2N + 2 (+ 2000 while held).
    std::vector<int> snapOrders;
    {
        const std::vector<PuzzlePiece*> first = DragHome(1);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(Controller().CurrentSortingOrder(), 1 + 2 * c.pieces + 2);
        EXPECT_FALSE(first[0]->IsPickupEnabled());
        snapOrders.push_back(first[0]->SortingOrder());
    }
    double lastSnap = Now();
    while (Controller().State() == GameState::Running) {
        const std::vector<PuzzlePiece*> moved = DragHome(c.fingersAtOnce);
        ASSERT_FALSE(moved.empty()) << "a free piece left to drag";
        for (PuzzlePiece* piece : moved) {
            ASSERT_FALSE(piece->IsPickupEnabled()) << piece->Owner().Name() << " did not snap";
            snapOrders.push_back(piece->SortingOrder());
        }
        lastSnap = Now();
    }
    EXPECT_GT(multiFingerRounds, 0) << "pieces were dragged with several fingers at once";
    // Snapped pieces carry 2, 3, 4, ... in the order of snapping (several lifted in one frame
    // snap in finger order).
    std::vector<int> expectedOrders(static_cast<std::size_t>(c.pieces));
    for (int i = 0; i < c.pieces; ++i) expectedOrders[static_cast<std::size_t>(i)] = 2 + i;
    std::vector<int> sortedOrders = snapOrders;
    std::sort(sortedOrders.begin(), sortedOrders.end());
    EXPECT_EQ(sortedOrders, expectedOrders);

    // The end comes in the frame of the last snap: input stopped, the star stored before the
    // celebration, every button blocked.
    EXPECT_EQ(Controller().State(), GameState::GameOver);
    // Every pick-up and snap in order, and the jingle in the frame of the last snap.
    expectedEffects.push_back(AudioManager::WIN_JINGLE);
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), expectedEffects);
    EXPECT_TRUE(PersistenceManager::Instance().HasStar("00001_KittenGarden", c.punch));
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_EQ(Controller().CurrentSortingOrder(), 1);

    // The camera closes in during exactly the pulses: (N + 1) t after a delay of 0.1 s.
    const double pulses = (c.pieces + 1) * static_cast<double>(c.pulseTime);
    const double celebrationEnd = lastSnap + GameModeController::CELEBRATION_DELAY + pulses;
    const float startZoom = camera->OrthographicSize();
    ASSERT_TRUE(StepUntil([&] { return Now() >= lastSnap + 0.1 + 0.01; }, 10.0));
    // The pulse orders are handed out from the end of the spiral: the first piece ends highest.
    EXPECT_GE(Controller().CurrentSortingOrder(), 1 + 2 * c.pieces);
    ASSERT_TRUE(StepUntil([&] { return Now() >= lastSnap + 0.1 + pulses * 0.5; }, 10.0));
    EXPECT_LT(camera->OrthographicSize(), startZoom);
    EXPECT_GT(camera->OrthographicSize(), c.endZoom);
    EXPECT_TRUE(InteractionSpacer::Blocked());
    ASSERT_TRUE(StepUntil([&] { return Now() >= celebrationEnd - 0.05; }, 10.0));
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_GT(camera->OrthographicSize(), c.endZoom);
    ASSERT_TRUE(StepUntil([&] { return Now() >= celebrationEnd + 0.04; }, 10.0));
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), c.endZoom);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    for (PuzzlePiece* piece : game->PuzzlePieces) {
        EXPECT_EQ(piece->SortingOrder(), 1) << piece->Owner().Name();
        ASSERT_NE(piece->Shadow(), nullptr);
        EXPECT_EQ(piece->Shadow()->SortingOrder(), 0);
        EXPECT_EQ(piece->RenderState(), PuzzlePieceRenderState::Finished);
    }

    // The restart button 0.7 s later, growing from nothing.
    engine::Button& restart = *game->GameMenu->RestartButton;
    ASSERT_TRUE(StepUntil([&] { return Now() >= celebrationEnd + 0.65; }, 5.0));
    EXPECT_FALSE(restart.Owner().ActiveInHierarchy());
    ASSERT_TRUE(StepUntil([&] { return restart.Owner().ActiveInHierarchy(); }, 0.2));
    EXPECT_NEAR(Now(), celebrationEnd + GameModeController::RESTART_BUTTON_DELAY, 0.04);
    world.Advance(0.4);
    EXPECT_FLOAT_EQ(restart.Owner().Transform().LocalScale().x, 1.0f);

    // Restart: the same pieces, free again once the restart sequence ends 2 s later.
    // The celebration's one sound after the jingle: the big star's as it flies.
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), std::vector<std::string>{AudioManager::WIN_STAR});
    restart.Click();
    const double restartedAt = Now();
    ASSERT_FALSE(gameplay_test::MusicStarted(mixer).empty()) << "a game track again after the jingle";
    EXPECT_FALSE(restart.Owner().ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return Controller().State() == GameState::Running; }, 5.0));
    EXPECT_NEAR(Now() - restartedAt, 2.0, 0.05);
    EXPECT_EQ(game->PuzzlePieces.size(), static_cast<std::size_t>(c.pieces));
    for (PuzzlePiece* piece : game->PuzzlePieces) EXPECT_TRUE(piece->IsPickupEnabled());
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), (std::vector<std::string>{"kids_ok", "kids_start"}));
    const std::vector<PuzzlePiece*> again = DragHome(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(Controller().CurrentSortingOrder(), 3) << "the first pick-up after a restart";
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), (std::vector<std::string>{"kids_drag", "kids_snap"}));
}

// The back button is refused while the celebration runs and leaves the puzzle once it is over.
TEST_F(GameDriver, TheBackButtonWaitsForTheEndOfTheCelebration)
{
    PlayToTheLastSnap("3x2");
    ASSERT_EQ(Controller().State(), GameState::GameOver);
    engine::SceneObject& back = game->GameMenu->BackButton->Owner();
    world.Advance(0.5);
    gameplay_test::TakeEffects(mixer);
    Tap(back);
    world.Advance(1.5);
    EXPECT_TRUE(game->Owner().ActiveSelf());
    // The only sound meanwhile is the big star's as it flies; a refused tap makes none.
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), std::vector<std::string>{AudioManager::WIN_STAR});
    EXPECT_EQ(game->PuzzlePieces.size(), 6u);

    ASSERT_TRUE(StepUntil([&] { return game->GameMenu->RestartButton->Owner().ActiveInHierarchy(); }, 3.0));
    Tap(back);
    EXPECT_EQ(gameplay_test::TakeEffects(mixer), std::vector<std::string>{"kids_ok"});
    EXPECT_TRUE(StepUntil([&] { return !game->Owner().ActiveSelf(); }, 3.0));
    EXPECT_TRUE(game->PuzzlePieces.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryPunch, WholeGame,
    ::testing::Values(PunchCase{"3x2", 6, 8.0f, 4.5f, 0.2f, 2}, PunchCase{"4x3", 12, 11.0f, 7.0f, 0.15f, 3},
        PunchCase{"5x4", 20, 12.0f, 8.5f, 0.12f, 4}, PunchCase{"7x5", 35, 12.0f, 8.5f, 0.1f, 5}),
    [](const ::testing::TestParamInfo<PunchCase>& info) { return std::string("Punch") + info.param.punch; });

} // namespace
