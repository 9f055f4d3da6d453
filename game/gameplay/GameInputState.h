#pragma once

#include <cstdint>

// One finger's step in a drag: just down and trying a pick-up, holding a piece, or done.
enum class GameInputState : std::int32_t { Initialized = 0, DragPiece = 1, Finished = 2 };
