#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One piece of a puzzle in progress: its grid cell, where it rests on the table (local to the
// board, in world units), the tilt it rests at, whether it has snapped home, and its place in
// the stack of pieces.
struct SavedPiece {
    int X = 0;
    int Y = 0;
    float PositionX = 0.0f;
    float PositionY = 0.0f;
    int Rotation = 0;
    bool Locked = false;
    int SortingOrder = 0;

    bool operator==(const SavedPiece&) const = default;
};

// A puzzle in progress as it is kept between runs: which motif and punch, every piece, the
// camera's play zoom, the running sorting orders of loose and snapped pieces, and whether the
// child has moved any piece yet (the dragging hint is shown only before that).
struct SavedGame {
    std::string Motif;
    std::string Punch;
    std::string Edition;
    float PlayZoom = 0.0f;
    int SortingOrder = 1;
    int SnappedSortingOrder = 1;
    bool PieceMoved = false;
    std::vector<SavedPiece> Pieces;

    bool operator==(const SavedGame&) const = default;

    // The piece at the grid cell, or nullptr.
    const SavedPiece* FindPiece(int x, int y) const;
    int LockedCount() const;

    // The file's text, and the reverse. Floats are written in their shortest exact form, so a
    // game read back equals the one written.
    std::string Serialize() const;
    // On failure returns false and says why in `problem`; `game` is then unspecified.
    static bool Parse(const std::string& text, SavedGame& game, std::string& problem);

    static constexpr int FORMAT_VERSION = 1;
    // Files above this size are not read; the largest punch needs a few kilobytes.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 256u * 1024u;
    // Bounds a damaged or hostile file cannot exceed.
    static constexpr int MAX_PIECES = 1024;
    static constexpr int MAX_GRID = 256;
    static constexpr std::size_t MAX_NAME_BYTES = 256;
};
