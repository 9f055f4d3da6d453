/*
 * Finds pieces by grid position and turns punch pixels into scene positions. Registration and
 * lookup build the same text key, so a neighbour that was never registered, or has been destroyed
 * since, is left out of the answer. The scene positions depend on the picture size and scale,
 * which must be set before they are asked for.
 */
#include "game/board/Punch.h"

#include "game/board/PuzzlePiece.h"

void Punch::Initialize()
{
    _puzzlePiecesByPosition.clear();
}

// The "x" keeps two-digit cells apart: (1, 11) gives "1x11" and (11, 1) gives "11x1".
std::string Punch::GetPuzzlePieceKey(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }

void Punch::RegisterPuzzlePiece(PuzzlePiece& piece)
{
    const std::string key = GetPuzzlePieceKey(piece.X, piece.Y);
    engine::Ref<PuzzlePiece>& slot = _puzzlePiecesByPosition[key];
    // A piece destroyed since it was registered no longer holds its position.
    if (PuzzlePiece* taken = slot.Get(); taken && taken != &piece) {
        throw PunchError("Punch.RegisterPuzzlePiece: " + piece.Owner().Name() + " and " + taken->Owner().Name() +
                         " both claim the grid position " + key);
    }
    slot = engine::Ref<PuzzlePiece>(&piece);
}

PuzzlePiece* Punch::GetPiece(int x, int y) const
{
    auto it = _puzzlePiecesByPosition.find(GetPuzzlePieceKey(x, y));
    return it == _puzzlePiecesByPosition.end() ? nullptr : it->second.Get();
}

void Punch::AddToList(std::vector<PuzzlePiece*>& list, PuzzlePiece* piece)
{
    if (piece) list.push_back(piece);
}

std::vector<PuzzlePiece*> Punch::GetNeighborPieces(const PuzzlePiece& piece) const
{
    std::vector<PuzzlePiece*> list;
    AddToList(list, GetPiece(piece.X + 1, piece.Y));
    AddToList(list, GetPiece(piece.X - 1, piece.Y));
    AddToList(list, GetPiece(piece.X, piece.Y + 1));
    AddToList(list, GetPiece(piece.X, piece.Y - 1));
    return list;
}

engine::Vector3 Punch::GetPieceTargetPosition(const PuzzlePiece& piece) const
{
    // Measured from the picture's centre: at 1000x1000 pixels and 50 pixels per unit, a piece
    // centre of (750, 250) gives (250, -250) and so (5, 5).
    const engine::Vector2 center = piece.GetPieceCenter();
    const float dx = (center.x - Width * 0.5f) * MirrorScaleX;
    const float dy = (center.y - Height * 0.5f) * MirrorScaleY;
    return engine::Vector3(ConvertPunchCoordinateToScene(dx, dy), 0.0f);
}

engine::Vector2 Punch::ConvertPunchCoordinateToScene(float x, float y) const
{
    return {x / PixelsPerUnit, -y / PixelsPerUnit};
}
