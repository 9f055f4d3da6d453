#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace engine {
class Engine;
}
namespace headless {
class HeadlessWindow;
}
class Game;

// A 35-piece game (the 7x5 punch) running on the headless backend at 1920x1080 with no
// renderer, played with fingers; `play` runs once the game is running. The state is marked
// skipped when the game does not start.
void WithRunning35PieceGame(
    benchmark::State& state, const std::function<void(engine::Engine&, headless::HeadlessWindow&, Game&)>& play);
