#pragma once

#include <cstdint>

// The looks of a piece: lying on the table, held by a finger, pressed onto the background (no event
// enters it), or part of the completed picture.
enum class PuzzlePieceRenderState : std::int32_t { Idle = 0, Selected = 1, SnappedToBackground = 2, Finished = 3 };

// The state's name as written in code ("Idle", "Selected", ...), for messages and snapshots.
const char* ToString(PuzzlePieceRenderState state);
