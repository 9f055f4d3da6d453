#pragma once

#include "game/board/PlayArea.h"

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
}

// The visible shape of a piece on a coarse grid over its sprite (a cell is solid where the
// sprite's alpha covers its centre), enough to tell how much of a piece others hide.
class PieceShape {
public:
    static constexpr int CELLS = 20;

    // The shape of a sprite's image; a sprite without readable pixels is solid throughout.
    // Decodes the texture again when its CPU pixels have gone to the GPU (the puzzle loader
    // keeps the shapes it read while they were there).
    static std::shared_ptr<const PieceShape> FromSprite(const engine::Sprite& sprite);
    static std::shared_ptr<const PieceShape> Solid();

    // Whether the shape covers a point given in shares of the sprite (0..1 from the bottom left).
    bool Covers(float u, float v) const;
    bool CellSolid(int column, int row) const { return _cells[std::size_t(row * CELLS + column)] != 0; }

private:
    std::vector<std::uint8_t> _cells = std::vector<std::uint8_t>(std::size_t(CELLS * CELLS), 1);
};

// One piece as the resting places are chosen: where the ring puts it, its tilt, its size and
// shape, and whether it is drawn above another.
struct RestingPiece {
    // In: the ring's place (or, for a re-fit, where the piece lies). Out: its resting place.
    engine::Vector2 Position;
    float Rotation = 0.0f; // degrees
    engine::Vector2 HalfSize; // half the sprite, world units
    int DrawOrder = 0; // higher is drawn above
    std::shared_ptr<const PieceShape> Shape;
    // A piece that may not be moved (held by a finger, or home) still hides others.
    bool Movable = true;
};

// Chooses resting places that a small child can use: every piece whole inside the play area's
// bounds, none touching a button's face, and none hidden by pieces drawn above it by more than
// MAX_COVERED of its visible shape. Each piece keeps its given place when that breaks no rule;
// only the others move, each to the nearest place that breaks none (preferring places off the
// picture), in list order. The same input gives the same places.
namespace RestingPlaces {

// The share of a piece's shape that the fitter lets pieces drawn above it hide. Below the
// promised 25 %, since the shapes are coarse.
constexpr float MAX_COVERED = 0.2f;

void Fit(std::vector<RestingPiece>& pieces, const PlayArea& area);

// The share of piece `index`'s shape hidden by the pieces drawn above it (by the coarse shapes).
float CoveredShare(const std::vector<RestingPiece>& pieces, std::size_t index);

// Whether the piece, where it is, lies whole in the bounds and touches no button face.
bool InsideAndClear(const RestingPiece& piece, const PlayArea& area);

// The half extents of the piece's tilted rectangle along the world axes.
engine::Vector2 TiltedHalfExtents(const RestingPiece& piece);

} // namespace RestingPlaces
