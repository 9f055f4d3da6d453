#include "game/gameplay/Game.h"

#include "game/board/PlayArea.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/board/ZoomData.h"
#include "game/app/SavedGames.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameProgress.h"
#include "game/gameplay/GameSaver.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/gameplay/GameMenu.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"
#include "game/app/AudioManager.h"
#include "game/app/AudioPlayer.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenSystem.h"

#include <map>

namespace {

engine::Ref<Game>& InstanceRef()
{
    static engine::Ref<Game> instance;
    return instance;
}

// The zoom table, built afresh by every Play.
std::map<std::string, ZoomData> BuildZoomTable()
{
    return {
        {"3x2", ZoomData(8.0f, 4.5f)},
        {"4x3", ZoomData(11.0f, 7.0f)},
        {"5x4", ZoomData(12.0f, 8.5f)},
        {"7x5", ZoomData(12.0f, 8.5f)},
    };
}

} // namespace

// ---- The hand-over to sound and menus -------------------------------------------------------
// Everything the play root asks of the application shell and the menus goes through these few
// functions, so that the wiring to those modules lives in one place.
namespace {

void StartGameMusic() { AudioManager::PlayRandomGameMusic(); }

void StartTitleMusic() { AudioManager::PlayTitleTrackMusic(); }

void PlayStartSound() { AudioPlayer::PlaySound(Game::START_SOUND, false, 0.0f, 1.0f, 1.0f); }

} // namespace

void Game::ShowMainMenu(std::function<void()> whenShown)
{
    if (MainMenu* mainMenu = MainMenu::Instance()) {
        // A star earned in this game shows at once.
        if (::GalleryView* gallery = mainMenu->GalleryView.Get()) gallery->UpdateThumbnailStars();
        mainMenu->SetVisible(true);
        StartTitleMusic();
        mainMenu->FadeToVisible(std::move(whenShown));
        return;
    }
    StartTitleMusic();
    // Without a main menu (a play root on its own) the menu counts as shown at once.
    whenShown();
}
// ----------------------------------------------------------------------------------------------

Game* Game::Instance() { return InstanceRef().Get(); }

void Game::ResetStatics()
{
    InstanceRef() = engine::Ref<Game>();
    Setup = GameSetup{};
    GameSetup::PuzzleLayout = PuzzleLayout::SpawnAroundSnapPreview;
}

namespace {
// Registered when the program starts, not when a play root wakes: the play root is built hidden
// and may never wake in a world, yet its setup must not leak into the next one.
const bool GAME_STATICS_RESET_REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&Game::ResetStatics);
    return true;
}();
} // namespace

void Game::SetPuzzlePieceMaterial(std::shared_ptr<engine::Material> material)
{
    _puzzlePieceMaterial = std::move(material);
}

void Game::SetPuzzlePieceShadowMaterial(std::shared_ptr<engine::Material> material)
{
    _puzzlePieceShadowMaterial = std::move(material);
}

void Game::Initialize()
{
    InstanceRef() = engine::Ref<Game>(this);
    Owner().SetActive(false);
    if (::GameMenu* menu = GameMenu.Get()) menu->Initialize();
    // The loader puts the motif into these copies, never into the scene's shared materials.
    if (_puzzlePieceMaterial) _puzzlePieceMaterial = _puzzlePieceMaterial->Copy();
    if (_puzzlePieceShadowMaterial) _puzzlePieceShadowMaterial = _puzzlePieceShadowMaterial->Copy();
}

void Game::Play(std::function<void()> callback, std::function<void()> whenAbandoned)
{
    FitZoomToScreen();
    SetCameraZoom(_initialZoom, false);

    if (::GameInputController* controller = GameInputController.Get()) {
        controller->Reset();
        controller->SetState(GameState::Initializing);
    }
    if (::GameMenu* menu = GameMenu.Get()) menu->SetVisible(true);

    Owner().SetActive(true);
    if (::SnapPreview* preview = SnapPreview.Get()) preview->Owner().SetActive(false);

    StartGameMusic();
    StartRoutine(GameIntro(std::move(callback), std::move(whenAbandoned)));
}

engine::Routine Game::GameIntro(std::function<void()> callback, std::function<void()> whenAbandoned)
{
    engine::Routine load =
        _puzzleLoader.InitializeSequence(_puzzlePieceMaterial, _puzzlePieceShadowMaterial, Setup);
    co_await load;

    if (PuzzlePieces.empty()) {
        AbandonFailedGame(whenAbandoned);
        co_return;
    }

    // A game left unfinished continues: the same intro, then every piece flies to where it was.
    const std::optional<SavedGame> resumed = SavedGameToResume();
    if (resumed) {
        _initialZoom = resumed->PlayZoom;
        // The child's own arrangement stands; only a later change of the screen re-fits it.
        GameProgress::ApplyRestingPlaces(*resumed, *this);
        if (::PuzzleLayouter* layouter = PuzzleLayouter.Get()) {
            layouter->SendToRest(PuzzlePieces, INTRO_SPAWN_DELAY, false, true);
            layouter->AcceptScreen();
        }
        if (::GameInputController* controller = GameInputController.Get()) {
            controller->SetCurrentSortingOrder(resumed->SortingOrder);
            controller->SetCurrentSnappedSortingOrder(resumed->SnappedSortingOrder);
            controller->SetDraggingHintAllowed(!resumed->PieceMoved);
        }
    } else if (::PuzzleLayouter* layouter = PuzzleLayouter.Get()) {
        // The picture's size is known now: a narrow screen zooms out until it shows it whole.
        FitZoomToScreen();
        SetCameraZoom(_initialZoom, false);
        layouter->Initialize(PuzzlePieces, INTRO_SPAWN_DELAY, false, true);
    }
    if (::GameSaver* saver = GameSaver.Get()) saver->BeginGame(resumed && resumed->PieceMoved);
    SetCameraZoom(_endZoom, false);
    SetPiecesState(PuzzlePieceRenderState::Finished, false, 0.0f);
    if (callback) callback();
    co_await engine::WaitSeconds{INTRO_SHOW_TIME};

    co_await engine::WaitSeconds{INTRO_HOLD_TIME};

    SetPiecesState(PuzzlePieceRenderState::Idle, true, UNFINISH_TIME);
    SetCameraZoom(_initialZoom, true, ZOOM_OUT_TIME);
    const double zoomEnds = Time().GameTime() + ZOOM_OUT_TIME;
    // Once the rims have come the board stands still while the camera draws back: it is drawn
    // as one picture (at the fineness of this, the closest, view) until the zoom ends.
    co_await engine::WaitSeconds{UNFINISH_TIME};
    if (const engine::Camera* camera = engine::Camera::Main()) _startPicture.Begin(*this, camera->OrthographicSize());
    co_await engine::WaitUntil{[this, zoomEnds] { return Time().GameTime() >= zoomEnds; }};
    _startPicture.End(*this);

    PlayStartSound();
    co_await engine::WaitSeconds{START_SOUND_LEAD};

    if (::GameInputController* controller = GameInputController.Get()) controller->SetState(GameState::Running);
}

std::optional<SavedGame> Game::SavedGameToResume()
{
    SavedGames& store = SavedGames::Instance();
    std::optional<SavedGame> saved = store.Find(Setup.Motif, Setup.PunchID);
    if (!saved || GameProgress::Matches(*saved, PuzzlePieces)) return saved;
    engine::Log::Warning("Game: the saved game of " + Setup.Motif + " " + Setup.PunchID +
                         " does not fit its punch's pieces; it starts afresh");
    store.Remove(Setup.Motif, Setup.PunchID);
    return std::nullopt;
}

void Game::AbandonFailedGame(const std::function<void()>& whenAbandoned)
{
    // An empty board would count as finished and earn a star for a game that never had a piece:
    // no game is played, and the child stays in the menus where the play button was pressed.
    engine::Log::Warning("Game: no piece could be built for the punch " + Setup.PunchID + " and the motif " +
                         Setup.GetMotifPath() + "; back to the menus");
    _puzzleLoader.UnloadPuzzlePieces();
    if (::GameMenu* menu = GameMenu.Get()) menu->SetVisible(false);
    StartTitleMusic();
    // The caller lifts whatever it holds for the start (the play button's block on the interface).
    if (whenAbandoned) whenAbandoned();
    Owner().SetActive(false);
}

void Game::FitZoomToScreen()
{
    const std::map<std::string, ZoomData> zooms = BuildZoomTable();
    float punchInitial = DEFAULT_INITIAL_ZOOM;
    // A punch missing from the table keeps the end zoom of the game before.
    float punchEnd = _endZoom;
    if (const auto it = zooms.find(Setup.PunchID); it != zooms.end()) {
        punchInitial = it->second.Initial;
        punchEnd = it->second.End;
    }
    const engine::Vector2 picture{Punch.Width / Punch.PixelsPerUnit, Punch.Height / Punch.PixelsPerUnit};
    const float zoom =
        PlayArea::FitZoom(punchInitial, picture, Device().ScreenWidth(), Device().ScreenHeight(), Device().SafeArea());
    // The close-up at the end keeps its share of the play view.
    const float factor = punchInitial > 0.0f ? zoom / punchInitial : 1.0f;
    _initialZoom = zoom;
    _endZoom = punchEnd * factor;
}

void Game::Restart()
{
    if (::GameMenu* menu = GameMenu.Get()) menu->SetVisible(true);
    StartRoutine(RestartSequence());
}

engine::Routine Game::RestartSequence()
{
    SetPiecesState(PuzzlePieceRenderState::Idle, true, UNFINISH_TIME);
    SetCameraZoom(_initialZoom, true, ZOOM_OUT_TIME);
    if (::SnapPreview* preview = SnapPreview.Get()) preview->ShowFaintPicture(ZOOM_OUT_TIME);
    co_await engine::WaitSeconds{ZOOM_OUT_TIME};

    if (::PuzzleLayouter* layouter = PuzzleLayouter.Get()) layouter->Initialize(PuzzlePieces, 0.0f, false, false);
    PlayStartSound();
    co_await engine::WaitSeconds{START_SOUND_LEAD};

    if (::GameInputController* controller = GameInputController.Get()) {
        controller->Reset();
        controller->SetState(GameState::Running);
    }
    for (PuzzlePiece* piece : PuzzlePieces) piece->SetIsPickupEnabled(true);
}

void Game::Quit()
{
    if (::GameSaver* saver = GameSaver.Get()) saver->SaveNow();
    // Leaving ends the play at once: no finger moves, drops or snaps a piece any more, and an
    // intro or restart still running never hands the board back to the fingers, so a last snap
    // in the frames of the fade cannot also win the game and silence the menus' music.
    StopAllRoutines();
    _startPicture.End(*this);
    if (::GameInputController* controller = GameInputController.Get()) {
        controller->SetState(GameState::GameOver);
        controller->Reset();
    }
    if (::GameMenu* menu = GameMenu.Get()) menu->CancelPuzzlePieceDraggingHint();
    ShowMainMenu([self = engine::Ref<Game>(this)] {
        if (Game* game = self.Get()) game->OnMainMenuShown();
    });
}

void Game::OnMainMenuShown()
{
    if (_puzzlePieceMaterial) _puzzleLoader.UnloadMotif(*_puzzlePieceMaterial);
    _puzzleLoader.UnloadPuzzlePieces();
    if (::GameMenu* menu = GameMenu.Get()) menu->SetVisible(false);
    Owner().SetActive(false);
}

void Game::SetPiecesState(PuzzlePieceRenderState state, bool animated, float animationTime)
{
    for (PuzzlePiece* piece : PuzzlePieces) piece->ForceRenderState(state, animated, animationTime);
}

void Game::SetCameraZoom(float zoom, bool animated, float animationTime)
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::SceneObject& cameraObject = camera->Owner();
    Tweens().CancelAll(cameraObject);
    if (!animated) {
        camera->SetOrthographicSize(zoom);
        return;
    }
    Tweens()
        .Value(cameraObject, camera->OrthographicSize(), zoom, animationTime,
            [cameraRef = engine::Ref<engine::Camera>(camera)](float size) {
                if (engine::Camera* c = cameraRef.Get()) c->SetOrthographicSize(size);
            })
        .SetEase(engine::Ease::InOutSine);
}
