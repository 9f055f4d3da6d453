/*
 * Gives each render state a fixed text for messages and snapshots; a value outside the four
 * enumerators yields "Unknown".
 */
#include "game/board/PuzzlePieceRenderState.h"

const char* ToString(PuzzlePieceRenderState state)
{
    switch (state) {
    case PuzzlePieceRenderState::Idle: return "Idle";
    case PuzzlePieceRenderState::Selected: return "Selected";
    case PuzzlePieceRenderState::SnappedToBackground: return "SnappedToBackground";
    case PuzzlePieceRenderState::Finished: return "Finished";
    }
    return "Unknown";
}
