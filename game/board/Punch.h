#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class PuzzlePiece;

// Two pieces claimed one grid position: the punch's assets break the board's contract, and the
// load of the punch stops.
class PunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The geometry of a loaded punch (picture size, pixels per world unit, grid size, mirroring and
// rotation) and the registry that finds a piece by its grid position. The game owns the punch it
// plays; every piece is registered with one punch and asks it where it belongs. Punch pixels
// start at the picture's top-left corner with y down; scene coordinates are world units with y up
// and the picture's centre at the board's origin.
class Punch {
public:
    float PixelsPerUnit = 50.0f;
    float Width = 1000.0f;
    float Height = 1000.0f;
    int Columns = 5;
    int Rows = 4;
    float MirrorScaleX = 1.0f;
    float MirrorScaleY = 1.0f;
    // Degrees about the view axis.
    int CorrectRotation = 0;

    int NumberOfPieces() const { return Columns * Rows; }

    // Empties the registry; the geometry is kept.
    void Initialize();
    // Adds the piece under the key of its X and Y; throws PunchError when that position is taken
    // by another live piece.
    void RegisterPuzzlePiece(PuzzlePiece& piece);
    // The registered piece at the grid position, or nullptr.
    PuzzlePiece* GetPiece(int x, int y) const;
    // The registered pieces at (X+1, Y), (X-1, Y), (X, Y+1), (X, Y-1), in that order, leaving out
    // empty positions.
    std::vector<PuzzlePiece*> GetNeighborPieces(const PuzzlePiece& piece) const;
    // Where the piece belongs relative to the board's origin (z = 0); needs the piece's record.
    engine::Vector3 GetPieceTargetPosition(const PuzzlePiece& piece) const;
    // (x / PixelsPerUnit, -y / PixelsPerUnit): punch pixels to world units, also for sizes.
    engine::Vector2 ConvertPunchCoordinateToScene(float x, float y) const;

private:
    static std::string GetPuzzlePieceKey(int x, int y);
    static void AddToList(std::vector<PuzzlePiece*>& list, PuzzlePiece* piece);

    std::map<std::string, engine::Ref<PuzzlePiece>> _puzzlePiecesByPosition;

    friend class PunchTestAccess;
};
