#pragma once

#include "engine/core/Math.h"

class Punch;
class PuzzlePiece;

// The frame of the finished picture on the board, for the effects that swell a piece in its
// home (the snap's pop, the celebration's pulses): sizes as they lie on the board, in world
// units, and the rule that keeps a swollen piece inside the frame.
namespace PictureFrame {

// Half the punch picture (a quarter turn of the punch swaps the sides).
engine::Vector2 HalfSize(const Punch& punch);
// Half the piece's sprite as it lies at home; zero without a sprite.
engine::Vector2 PieceHalfSize(const PuzzlePiece& piece);
// The centre nearest `wanted` at which a piece of `pieceHalfSize` (swollen already) lies inside
// a frame of `frameHalfSize` centred on the origin; an axis on which it cannot fit keeps `home`.
engine::Vector2 KeepInside(engine::Vector2 wanted, engine::Vector2 home, engine::Vector2 pieceHalfSize,
    engine::Vector2 frameHalfSize);

} // namespace PictureFrame
