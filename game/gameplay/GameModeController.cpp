#include "game/gameplay/GameModeController.h"

#include "game/app/AudioManager.h"
#include "game/app/PersistenceManager.h"
#include "game/board/PictureFrame.h"
#include "game/board/Punch.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameSaver.h"
#include "game/menus/InteractionSpacer.h"

#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <array>

GameModeController::PulseTiming GameModeController::GetPulseTiming(int numberOfPieces)
{
    switch (numberOfPieces) {
    case 12: return {0.15f, 1.2f};
    case 20: return {0.12f, 1.15f};
    case 35: return {0.1f, 1.1f};
    default: return {0.2f, 1.25f};
    }
}

std::vector<GameModeController::Direction> GameModeController::GetSpiralCells(int columns, int rows)
{
    std::vector<Direction> cells;
    if (columns <= 0 || rows <= 0) return cells;
    const std::array<Direction, 4> directions{Direction(0, -1), Direction(1, 0), Direction(0, 1), Direction(-1, 0)};
    std::size_t index = 0;
    int minX = 0;
    int maxX = columns - 1;
    int minY = 0;
    int maxY = rows - 1;
    // One step beyond the last row of column 0: the first step up enters the grid.
    int x = 0;
    int y = rows;
    const std::size_t total = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    cells.reserve(total);

    while (!(minY == maxY && minX == maxX)) {
        const Direction step = directions[index];
        const int nextX = x + step.X;
        const int nextY = y + step.Y;
        bool turn = true;
        if (nextX < minX) --maxY;
        else if (nextX > maxX) ++minY;
        else if (nextY < minY) ++minX;
        else if (nextY > maxY) --maxX;
        else turn = false;

        if (turn) {
            index = (index + 1) % directions.size();
            x += directions[index].X;
            y += directions[index].Y;
        } else {
            x = nextX;
            y = nextY;
        }
        // A cell off the grid has no piece: the walk ends there.
        if (x < 0 || x >= columns || y < 0 || y >= rows) break;
        cells.push_back(Direction(x, y));
        if (cells.size() == total) break;
    }
    return cells;
}

std::vector<PuzzlePiece*> GameModeController::GetPuzzlePiecesInSpiralOrder() const
{
    std::vector<PuzzlePiece*> pieces;
    const Game* game = Game::Instance();
    if (!game) return pieces;
    for (const Direction& cell : GetSpiralCells(game->Punch.Columns, game->Punch.Rows)) {
        PuzzlePiece* piece = game->Punch.GetPiece(cell.X, cell.Y);
        if (!piece) break;
        pieces.push_back(piece);
    }
    return pieces;
}


engine::Vector2 GameModeController::PulsePeak(engine::Vector2 position, engine::Vector2 pullLimit,
    engine::Vector2 pieceHalfSize, engine::Vector2 pictureHalfSize, float t, float scale)
{
    const float cx = std::clamp(-position.x, -pullLimit.x, pullLimit.x);
    const float cy = std::clamp(-position.y, -pullLimit.y, pullLimit.y);
    const engine::Vector2 outward{position.x - t * cx, position.y - t * cy};
    return PictureFrame::KeepInside(outward, position, pieceHalfSize * scale, pictureHalfSize);
}

float GameModeController::AnimatePuzzlePices(const std::vector<PuzzlePiece*>& puzzlePieces)
{
    Game* game = Game::Instance();
    GameInputController* controller = game ? game->GameInputController.Get() : nullptr;
    const int baseOrder = controller ? controller->CurrentSortingOrder() : 1;

    // The first piece of the spiral ends highest.
    int order = baseOrder;
    for (auto it = puzzlePieces.rbegin(); it != puzzlePieces.rend(); ++it) {
        order += 2;
        (*it)->SetSortingOrder(order);
    }
    if (controller) controller->SetCurrentSortingOrder(order);

    const PulseTiming timing = GetPulseTiming(game ? game->Punch.NumberOfPieces() : int(puzzlePieces.size()));
    const float t = timing.Time;
    const float s = timing.Scale;
    const engine::Vector2 pictureHalf = game ? PictureFrame::HalfSize(game->Punch) : engine::Vector2{1e6f, 1e6f};
    engine::TweenSystem& tweens = Tweens();
    const engine::Ref<GameInputController> controllerRef(controller);
    const engine::Ref<GameModeController> selfRef(this);
    float delay = 0.0f;
    for (PuzzlePiece* piece : puzzlePieces) {
        engine::SceneObject& object = piece->Owner();
        // The last snap's pop ends first: a pulse swells from the piece's own size and returns to it.
        piece->CancelPop();
        tweens.ScaleLocal(object, {s, s, 1.0f}, t).SetDelay(delay).SetPingPong();

        // The pull is limited to the sprite's own size in pixels.
        const engine::Vector3 position = object.Transform().LocalPosition();
        const engine::Sprite* sprite = piece->Sprite();
        const engine::Vector2 pull{sprite ? sprite->Rect().Width : 0.0f, sprite ? sprite->Rect().Height : 0.0f};
        const engine::Vector2 peak = PulsePeak(position.XY(), pull, PictureFrame::PieceHalfSize(*piece), pictureHalf, t, s);
        tweens.MoveLocal(object, {peak.x, peak.y, 1.0f}, t).SetDelay(delay).SetPingPong();

        const engine::Ref<PuzzlePiece> pieceRef(piece);
        // A pulsing piece is drawn on its own, over the board's picture.
        tweens.DelayedCall(object, delay, [pieceRef] {
            if (PuzzlePiece* p = pieceRef.Get(); p && p->GetSpriteRenderer()) BoardPicture::Leave(*p->GetSpriteRenderer());
        });
        // The swollen piece lies on top.
        tweens.DelayedCall(object, delay + t * 0.5f, [pieceRef, controllerRef] {
            GameInputController* c = controllerRef.Get();
            PuzzlePiece* p = pieceRef.Get();
            if (!c || !p) return;
            c->SetCurrentSortingOrder(c->CurrentSortingOrder() + 2);
            p->SetSortingOrder(c->CurrentSortingOrder());
        });
        tweens.DelayedCall(object, delay + 2.0f * t, [pieceRef, baseOrder, selfRef] {
            PuzzlePiece* p = pieceRef.Get();
            if (!p) return;
            p->SetSortingOrder(baseOrder);
            // At rest again, under every piece still to pulse: back into the board's picture.
            if (GameModeController* self = selfRef.Get(); self && p->GetSpriteRenderer())
                self->_boardPicture.Join(*p->GetSpriteRenderer());
        });
        delay += t;
    }
    return delay + t;
}

void GameModeController::BeginBoardPicture()
{
    // As fine as the closest view of the zoom, on its pixels.
    if (const Game* game = Game::Instance()) _boardPicture.Begin(*this, game->EndZoom());
}

void GameModeController::EndBoardPicture() { _boardPicture.End(*this); }

void GameModeController::OnDisable() { EndBoardPicture(); }

void GameModeController::Update()
{
    Game* game = Game::Instance();
    GameInputController* controller = game ? game->GameInputController.Get() : nullptr;
    if (!controller || controller->State() != GameState::Running) return;
    if (IsGameFinished()) EndOfGame();
}

bool GameModeController::IsGameFinished() const
{
    const Game* game = Game::Instance();
    if (!game) return false;
    for (const PuzzlePiece* piece : game->PuzzlePieces) {
        if (piece && piece->IsPickupEnabled()) return false;
    }
    return true;
}

void GameModeController::EndOfGame()
{
    Game* game = Game::Instance();
    InteractionSpacer::Hold celebration = InteractionSpacer::BlockInteractions();
    GameInputController& controller = *game->GameInputController;
    controller.SetState(GameState::GameOver);
    controller.Reset();
    AudioManager::PlayWinJingle();
    // The star is kept whatever becomes of the celebration.
    PersistenceManager::Instance().SaveStar(Game::Setup.Motif, Game::Setup.PunchID);
    // Only once the star is stored: a kill in between leaves the game to finish again, never
    // a won game without its star.
    if (::GameSaver* saver = game->GameSaver.Get()) saver->ForgetGame();
    // Under the pulsing pieces the whole picture, where a swollen piece uncovers its own place.
    if (::SnapPreview* preview = game->SnapPreview.Get()) preview->ShowWholePicture(CELEBRATION_DELAY);
    game->StartRoutine(EndOfGameSequence(engine::Ref<GameModeController>(this), std::move(celebration)));
}

engine::Routine GameModeController::EndOfGameSequence(
    engine::Ref<GameModeController> self, InteractionSpacer::Hold celebration)
{
    co_await engine::WaitSeconds{CELEBRATION_DELAY};
    Game* game = Game::Instance();
    if (!self || !game) co_return;
    self->BeginBoardPicture();
    const float pulseTime = self->AnimatePuzzlePices(self->GetPuzzlePiecesInSpiralOrder());
    // The camera closes in during exactly the time of the pulses.
    game->SetCameraZoom(game->EndZoom(), true, pulseTime);
    co_await engine::WaitSeconds{pulseTime};

    // The camera is still from here: the board is drawn as sprites (and kept in the layer) again.
    if (self) self->EndBoardPicture();
    game = Game::Instance();
    if (!game) co_return;
    game->SetPiecesState(PuzzlePieceRenderState::Finished, true, FINISHED_LOOK_TIME);
    celebration.Release();
    // The star earned grows over the picture and lands where the restart button then appears.
    if (GameMenu* menu = game->GameMenu.Get()) menu->ShowWinStar(RESTART_BUTTON_DELAY);
    co_await engine::WaitSeconds{RESTART_BUTTON_DELAY};

    game = Game::Instance();
    if (!game) co_return;
    if (GameMenu* menu = game->GameMenu.Get()) menu->ShowRestartButton();
}
