/*
 * Turns pixel sizes of the picture and its pieces into world units and limits a piece's centre to
 * the frame. Both size functions end in AsLaid, so their results share the same axes and can go
 * together into KeepInside, which treats x and y separately.
 */
#include "game/board/PictureFrame.h"

#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"

#include "engine/render/Sprite.h"

#include <algorithm>

namespace PictureFrame {

namespace {

engine::Vector2 AsLaid(engine::Vector2 half, const Punch& punch)
{
    // An odd count of quarter turns swaps the sides: 90 and 270 give 1 and 3, 180 gives 2.
    const bool turned = (punch.CorrectRotation / 90) % 2 != 0;
    return turned ? engine::Vector2{half.y, half.x} : half;
}

float KeepInside(float wanted, float home, float half, float bound)
{
    const float lo = -bound + half;
    const float hi = bound - half;
    // Half 3 in bound 2 gives lo 1 and hi -1; std::clamp is undefined for such a range, so this
    // test comes first.
    if (lo > hi) return home;
    return std::clamp(wanted, lo, hi);
}

} // namespace

engine::Vector2 HalfSize(const Punch& punch)
{
    if (punch.PixelsPerUnit <= 0.0f) return {};
    return AsLaid({punch.Width / punch.PixelsPerUnit * 0.5f, punch.Height / punch.PixelsPerUnit * 0.5f}, punch);
}

engine::Vector2 PieceHalfSize(const PuzzlePiece& piece)
{
    const engine::Sprite* sprite = piece.Sprite();
    const Punch& punch = piece.GetPunch();
    if (!sprite || punch.PixelsPerUnit <= 0.0f) return {};
    return AsLaid({sprite->Rect().Width / punch.PixelsPerUnit * 0.5f, sprite->Rect().Height / punch.PixelsPerUnit * 0.5f},
        punch);
}

engine::Vector2 KeepInside(engine::Vector2 wanted, engine::Vector2 home, engine::Vector2 pieceHalfSize,
    engine::Vector2 frameHalfSize)
{
    return {KeepInside(wanted.x, home.x, pieceHalfSize.x, frameHalfSize.x),
        KeepInside(wanted.y, home.y, pieceHalfSize.y, frameHalfSize.y)};
}

} // namespace PictureFrame
