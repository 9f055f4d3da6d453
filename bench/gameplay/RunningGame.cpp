/*
 * Sets up a headless device and window, builds the play scene and its menu in a fresh engine, and
 * steps frames until the input controller reports Running. Only then does the caller's callback
 * get the engine, window and game, all of which die when this function returns.
 */
#include "RunningGame.h"

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

void WithRunning35PieceGame(
    benchmark::State& state, const std::function<void(engine::Engine&, headless::HeadlessWindow&, Game&)>& play)
{
    constexpr double FRAME = 1.0 / 60.0;
    // Process-wide state is cleared before the data roots are set, so a store the caller needs has
    // to be opened inside `play`, not before this call.
    engine::Engine::ResetStatics();
    engine::Log::SetEcho(false);
    engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
    engine::PackagedData::SetRoot(LURV_DATA_DIR "/StreamingAssets");
    headless::HeadlessDevice device;
    device.Width = 1920;
    device.Height = 1080;
    device.DotsPerInch = 160.0f;
    headless::HeadlessWindow window{device};
    engine::Platform platform;
    platform.device = &device;
    platform.window = &window;
    {
        // The inner scope ends the services and engine before the last reset of the statics, while
        // the device and window that `platform` points to still exist.
        engine::Engine engine(platform);
        engine::EngineServices services(engine);
        engine.Tweens().Init(512);
        MouseTouchInputController::SetUseTouchesOverride(true);

        engine::Scene& scene = engine.Scenes().ActiveScene();
        Game& game = BuildPlayRoot(scene);
        BuildGameMenuWidgets(scene, *game.GameMenu);
        game.Initialize();
        Game::Setup.PunchID = "7x5";
        Game::Setup.Edition = "Animals";
        Game::Setup.Motif = "00000_Mices";
        game.Play(nullptr);
        GameInputController& controller = *game.GameInputController;
        // At most 3000 frames, 50 seconds of game time at 1/60 each, so a game that never starts
        // ends in the skip below, not in an endless loop.
        for (int i = 0; i < 3000 && controller.State() != GameState::Running; ++i) engine.Frame(FRAME);
        if (controller.State() != GameState::Running || game.PuzzlePieces.size() != 35) {
            state.SkipWithError("the 7x5 game did not start");
        } else {
            play(engine, window, game);
        }
    }
    engine::Engine::ResetStatics();
}
