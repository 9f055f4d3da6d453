#pragma once

#include "game/app/SavedGame.h"
#include "game/board/GameSetup.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLoader.h"
#include "game/board/PuzzlePieceRenderState.h"
#include "game/gameplay/BoardPicture.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Material;
}
class GameInputController;
class GameMenu;
class GameModeController;
class GameSaver;
class PuzzleLayouter;
class PuzzlePiece;
class SnapPreview;

// The root of the puzzle being played (the play root): the hub through which the board and play
// reach the input controller, layouter, end-of-game controller, in-game menu and snap preview, the
// piece and shadow materials, the loader and the piece list. It runs a game's flow: Play with its
// intro from the finished picture to scattered pieces, Restart, and Quit back to the main menu.
// Its object is hidden whenever no puzzle is played, which stops the controllers under it.
class Game : public engine::Component {
public:
    // References set when the play root is assembled.
    engine::Ref<::GameInputController> GameInputController;
    engine::Ref<::PuzzleLayouter> PuzzleLayouter;
    engine::Ref<::GameModeController> GameModeController;
    engine::Ref<::GameMenu> GameMenu;
    engine::Ref<::SnapPreview> SnapPreview;
    engine::Ref<::GameSaver> GameSaver;

    // The pieces of the current puzzle; the loader fills it at the start of a game, unloading
    // empties it, and the layouter reorders it in place.
    std::vector<PuzzlePiece*> PuzzlePieces;
    // The punch being played: its geometry and its pieces by grid position. The loader sets it
    // up at the start of a game; the systems reach it through the game or through a piece.
    ::Punch Punch;

    // The chosen edition, motif and punch of the next game.
    static inline GameSetup Setup;

    // The one play root, set by Initialize; nullptr before (and once its object is destroyed).
    static Game* Instance();

    // The camera's orthographic size while the child plays, and of the close-up on the whole picture.
    float InitialZoom() const { return _initialZoom; }
    void SetInitialZoom(float zoom) { _initialZoom = zoom; }
    float EndZoom() const { return _endZoom; }
    void SetEndZoom(float zoom) { _endZoom = zoom; }

    // Scene settings: the materials of the pieces and of their shadows.
    void SetPuzzlePieceMaterial(std::shared_ptr<engine::Material> material);
    void SetPuzzlePieceShadowMaterial(std::shared_ptr<engine::Material> material);
    const std::shared_ptr<engine::Material>& PuzzlePieceMaterial() const { return _puzzlePieceMaterial; }
    const std::shared_ptr<engine::Material>& PuzzlePieceShadowMaterial() const { return _puzzlePieceShadowMaterial; }
    PuzzleLoader& Loader() { return _puzzleLoader; }

    // Called once at application start: becomes the Instance, hides the play root, initialises the
    // in-game menu and replaces both materials by private copies.
    void Initialize();
    // Starts a game of Setup; `callback` runs once in the intro, right after the board has been
    // laid out as the finished picture (the detail view fades the main menu away then);
    // `whenAbandoned` runs instead when no piece could be built and no game is played.
    void Play(std::function<void()> callback, std::function<void()> whenAbandoned = nullptr);
    // A new game of the same puzzle with the same pieces; nothing is loaded.
    void Restart();
    // Back to the main menu: the play stops at once (no piece is dropped or snapped after it),
    // the menu is shown and faded in, and only then are the pieces and their textures released
    // and the play root hidden.
    void Quit();

    // The play and end zooms of the setup's punch for the current screen: the zoom table's pair,
    // zoomed out together where a narrow screen would cut the picture's sides off.
    void FitZoomToScreen();

    // ForceRenderState on every piece of the list, in list order.
    void SetPiecesState(PuzzlePieceRenderState state, bool animated, float animationTime);
    // Sets the main camera's orthographic size at once, or tweens it (sine in-out) from where it is;
    // a zoom still running is stopped first.
    void SetCameraZoom(float zoom, bool animated, float animationTime = 0.0f);

    // The play size for a punch missing from the zoom table.
    static constexpr float DEFAULT_INITIAL_ZOOM = 20.0f;
    // Intro timing, in seconds.
    static constexpr float INTRO_SPAWN_DELAY = 2.8f;
    static constexpr float INTRO_SHOW_TIME = 0.3f;
    static constexpr float INTRO_HOLD_TIME = 1.0f;
    static constexpr float UNFINISH_TIME = 1.0f;
    static constexpr float ZOOM_OUT_TIME = 1.5f;
    static constexpr float START_SOUND_LEAD = 0.5f;
    static constexpr const char* START_SOUND = "kids_start";

    // Forgets the instance and restores the setup and layout defaults (between worlds).
    static void ResetStatics();

private:
    engine::Routine GameIntro(std::function<void()> callback, std::function<void()> whenAbandoned);
    // The saved game of Setup when there is one that fits the loaded pieces; a saved game that
    // does not fit is dropped with a warning and the game starts afresh.
    std::optional<SavedGame> SavedGameToResume();
    engine::Routine RestartSequence();
    // A load that built no pieces: no game is played, and the child is taken back to the menus.
    void AbandonFailedGame(const std::function<void()>& whenAbandoned);
    // The hand-over to the menus at quit: the gallery's stars, the main menu shown and faded in;
    // `whenShown` runs once the fade-in is done.
    void ShowMainMenu(std::function<void()> whenShown);
    void OnMainMenuShown();

    std::shared_ptr<engine::Material> _puzzlePieceMaterial;
    std::shared_ptr<engine::Material> _puzzlePieceShadowMaterial;
    PuzzleLoader _puzzleLoader;
    // The still board during the last of the intro's zoom out, once the rims have come.
    BoardPicture _startPicture;
    float _initialZoom = 0.0f;
    float _endZoom = 0.0f;
};
