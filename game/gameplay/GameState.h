#pragma once

#include <cstdint>

// The input controller's phase of play: only Running lets fingers move pieces and lets the
// finish test run; the intro keeps it Initializing, the end of a puzzle sets GameOver.
enum class GameState : std::int32_t { Initializing = 0, Running = 1, GameOver = 2 };
