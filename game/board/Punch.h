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

// The geometry of the punch that is loaded now (picture size, pixels per world unit, grid size)
// and the registry that finds a piece by its grid position. Process-wide: exactly one punch is
// loaded at any time. Punch pixels start at the picture's top-left corner with y down; scene
// coordinates are world units with y up and the picture's centre at the board's origin.
class Punch {
public:
    static inline float PixelsPerUnit = 50.0f;
    static inline float Width = 1000.0f;
    static inline float Height = 1000.0f;
    static inline int Columns = 5;
    static inline int Rows = 4;
    static inline float MirrorScaleX = 1.0f;
    static inline float MirrorScaleY = 1.0f;
    // Degrees about the view axis.
    static inline int CorrectRotation = 0;

    static int NumberOfPieces() { return Columns * Rows; }

    // Empties the registry; the geometry is kept.
    static void Initialize();
    // Adds the piece under the key of its X and Y; throws PunchError when that position is taken
    // by another live piece.
    static void RegisterPuzzlePiece(PuzzlePiece& piece);
    // The registered piece at the grid position, or nullptr.
    static PuzzlePiece* GetPiece(int x, int y);
    // The registered pieces at (X+1, Y), (X-1, Y), (X, Y+1), (X, Y-1), in that order, leaving out
    // empty positions.
    static std::vector<PuzzlePiece*> GetNeighborPieces(const PuzzlePiece& piece);
    // Where the piece belongs relative to the board's origin (z = 0); needs the piece's record.
    static engine::Vector3 GetPieceTargetPosition(const PuzzlePiece& piece);
    // (x / PixelsPerUnit, -y / PixelsPerUnit): punch pixels to world units, also for sizes.
    static engine::Vector2 ConvertPunchCoordinateToScene(float x, float y);

    // The program-start values and an empty registry (between tests and worlds).
    static void ResetToDefaults();

private:
    static std::string GetPuzzlePieceKey(int x, int y);
    static void AddToList(std::vector<PuzzlePiece*>& list, PuzzlePiece* piece);
    static void EnsureResetRegistered();

    static inline std::map<std::string, engine::Ref<PuzzlePiece>> _puzzlePiecesByPosition;

    friend class PunchTestAccess;
};
