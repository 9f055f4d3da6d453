/*
 * Copies the live board into a plain record and writes such a record back onto the pieces, pairing
 * the two by grid cell and not by list position. Matches is the check to pass before
 * ApplyRestingPlaces, which silently skips a piece that has no record. The running sorting orders
 * are captured here but not put back by ApplyRestingPlaces.
 */
#include "game/gameplay/GameProgress.h"

#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameInputController.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <set>

namespace GameProgress {

SavedGame Capture(const Game& game, bool pieceMoved)
{
    SavedGame saved;
    saved.Motif = Game::Setup.Motif;
    saved.Punch = Game::Setup.PunchID;
    saved.Edition = Game::Setup.Edition;
    saved.PlayZoom = game.InitialZoom();
    saved.PieceMoved = pieceMoved;
    const GameInputController* controller = game.GameInputController.Get();
    if (controller) {
        saved.SortingOrder = controller->CurrentSortingOrder();
        saved.SnappedSortingOrder = controller->CurrentSnappedSortingOrder();
    }
    saved.Pieces.reserve(game.PuzzlePieces.size());
    for (const PuzzlePiece* piece : game.PuzzlePieces) {
        if (!piece) continue;
        SavedPiece p;
        p.X = piece->X;
        p.Y = piece->Y;
        p.Locked = !piece->IsPickupEnabled();
        // The end of a running move is saved, so a piece caught in mid-glide is not restored
        // halfway.
        const engine::Vector3 position = piece->TweenMoveTarget() ? *piece->TweenMoveTarget() : piece->Position();
        p.PositionX = position.x;
        p.PositionY = position.y;
        p.Rotation = p.Locked ? 0 : piece->InitialRotation();
        // A held piece lies above the rest only while held; dropped it takes the running order.
        p.SortingOrder = piece->CurrentFinger && controller ? controller->CurrentSortingOrder() : piece->SortingOrder();
        saved.Pieces.push_back(p);
    }
    // Row by row, then by column, so the order does not depend on how the game lists its pieces: X
    // 2, Y 0 comes before X 0, Y 1.
    std::sort(saved.Pieces.begin(), saved.Pieces.end(),
        [](const SavedPiece& a, const SavedPiece& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    return saved;
}

bool Matches(const SavedGame& saved, const std::vector<PuzzlePiece*>& pieces)
{
    if (saved.Pieces.size() != pieces.size()) return false;
    // Equal counts and a hit for each piece would still let a doubled cell through: two pieces
    // both at 0, 0 leave one entry here against two pieces, and the match fails.
    std::set<std::pair<int, int>> cells;
    for (const PuzzlePiece* piece : pieces) {
        if (!piece || !saved.FindPiece(piece->X, piece->Y)) return false;
        cells.emplace(piece->X, piece->Y);
    }
    return cells.size() == pieces.size();
}

void ApplyRestingPlaces(const SavedGame& saved, Game& game)
{
    const engine::Camera* camera = engine::Camera::Main();
    for (PuzzlePiece* piece : game.PuzzlePieces) {
        const SavedPiece* p = piece ? saved.FindPiece(piece->X, piece->Y) : nullptr;
        if (!p) continue;
        engine::Vector2 rest{p->PositionX, p->PositionY};
        if (p->Locked) {
            // A snapped piece belongs at its place on the board, whatever the file says.
            ::SnapPreview* preview = game.SnapPreview.Get();
            rest = preview ? preview->SnapTarget(*piece).XY() : piece->GetPunch().GetPieceTargetPosition(*piece).XY();
        } else if (camera) {
            // The view may differ from the one the game was saved in, so a loose piece is fitted
            // to the present camera; without a camera the saved place stands.
            rest = GameInput::KeepInPlayArea(*piece, rest, game.InitialZoom(), *camera);
        }
        piece->SetInitialPosition(rest);
        piece->SetInitialRotation(p->Locked ? 0 : p->Rotation);
        piece->SetSortingOrder(p->SortingOrder);
        piece->SetIsPickupEnabled(!p->Locked);
    }
}

} // namespace GameProgress
