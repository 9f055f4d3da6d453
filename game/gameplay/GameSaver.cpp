#include "game/gameplay/GameSaver.h"

#include "game/app/SavedGames.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameProgress.h"

#include "engine/Engine.h"
#include "engine/time/Clock.h"

#include <algorithm>

namespace {

// Only a game the child is playing is worth keeping: not its intro (the saved state, if any, is
// still what it was), not a won game.
bool IsKeepable(const Game& game)
{
    const GameInputController* controller = game.GameInputController.Get();
    if (!controller || controller->State() != GameState::Running || !game.Owner().ActiveSelf()) return false;
    return std::any_of(game.PuzzlePieces.begin(), game.PuzzlePieces.end(),
        [](const PuzzlePiece* piece) { return piece && piece->IsPickupEnabled(); });
}

} // namespace

void GameSaver::Awake()
{
    _hookId = GetEngine().AddStageHook(engine::FrameStage::AfterFrame, [this](engine::Engine&) { AfterFrame(); });
}

void GameSaver::OnDestroy()
{
    if (_hookId >= 0) GetEngine().RemoveStageHook(_hookId);
    _hookId = -1;
}

void GameSaver::RequestSave()
{
    _pieceMoved = true;
    _pending = true;
}

void GameSaver::BeginGame(bool pieceMoved)
{
    _pending = false;
    _pieceMoved = pieceMoved;
}

void GameSaver::AfterFrame()
{
    if (!_pending) return;
    if (Time().RealTime() - _lastWrite < MIN_SECONDS_BETWEEN_WRITES) return;
    SaveNow();
}

bool GameSaver::SaveNow()
{
    const Game* game = Game::Instance();
    if (!game || !IsKeepable(*game)) return false;
    // A piece held now has moved since the last save; it is kept as if dropped where it is.
    const bool held = std::any_of(game->PuzzlePieces.begin(), game->PuzzlePieces.end(),
        [](const PuzzlePiece* piece) { return piece && piece->CurrentFinger; });
    if (!_pending && !held) return false;
    _pending = false;
    _lastWrite = Time().RealTime();
    SavedGames::Instance().Store(GameProgress::Capture(*game, _pieceMoved));
    return true;
}

void GameSaver::ForgetGame()
{
    _pending = false;
    SavedGames::Instance().Remove(Game::Setup.Motif, Game::Setup.PunchID);
}
