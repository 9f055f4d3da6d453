#pragma once

#include <cstdint>

// How the pieces are laid out at the start of a game: assembled in a fixed frame, spread out by a
// factor, scattered in a ring around the snap preview (the standard), or left where they are.
enum class PuzzleLayout : std::int32_t { FinishPuzzle = 0, CheatSpawnPattern = 1, SpawnAroundSnapPreview = 2, Zero = 3 };
