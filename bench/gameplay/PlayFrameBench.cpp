#include "RunningGame.h"

#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FINGERS = 10;

// One frame of play on the 35-piece punch while ten fingers drag ten pieces: pointer sampling,
// the finger inputs, the finish test, routines and tweens, on the headless backend without a
// renderer (nothing is drawn).
void BM_PlayFrame35PiecesTenFingers(benchmark::State& state)
{
    WithRunning35PieceGame(state, [&state](engine::Engine& engine, headless::HeadlessWindow& window, Game& game) {
        GameInputController& controller = *game.GameInputController;
        // Each finger on a piece of its own, lifted a little off the neighbours.
        engine::Camera* camera = engine::Camera::Main();
        std::vector<engine::Vector2> fingers;
        for (int f = 0; f < FINGERS; ++f) {
            PuzzlePiece* piece = game.PuzzlePieces[static_cast<std::size_t>(f * 3)];
            fingers.push_back(camera->WorldToScreenPoint(piece->Owner().Transform().Position()));
            window.Queue([f, at = fingers.back()](engine::Input& in) { in.PointerDown(f, at); });
        }
        engine.Frame(FRAME);
        state.counters["held"] = static_cast<double>(controller.GameInputs().size());

        int frame = 0;
        for (auto _ : state) {
            // Small circles, so that no piece comes near its place and snaps.
            const float step = (frame++ % 2 == 0) ? 1.0f : -1.0f;
            for (int f = 0; f < FINGERS; ++f) {
                engine::Vector2& at = fingers[static_cast<std::size_t>(f)];
                at.x += step;
                window.Queue([f, p = at](engine::Input& in) { in.PointerMove(f, p); });
            }
            engine.Frame(FRAME);
        }
        state.counters["fingers"] = FINGERS;
        state.counters["pieces"] = static_cast<double>(game.PuzzlePieces.size());
    });
}
BENCHMARK(BM_PlayFrame35PiecesTenFingers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
