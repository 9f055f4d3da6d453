#include "game/app/AppSetup.h"

#include "game/app/OwnPhotos.h"
#include "game/app/RandomSeeds.h"
#include "game/app/SavedGames.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameScenes.h"

#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

AppSetup::AppSetup(AppOptions options)
{
    engine::Resources::SetRoot((options.DataRoot / "Resources").string());
    engine::PackagedData::SetRoot((options.DataRoot / "StreamingAssets").string());
    if (options.UseTouches) {
        MouseTouchInputController::SetUseTouchesOverride(options.UseTouches);
        _touchesOverridden = true;
    }

    _engine = std::make_unique<engine::Engine>(options.Platform);
    engine::Log::SetTimeSource([this] { return _engine ? _engine->Time().GameTime() : 0.0; });
    // Own photos are read, decoded and written off the frame.
    OwnPhotos::Instance().SetWorkQueue(&_engine->Work());
    if (options.PrivateStore) {
        engine::Preferences::Instance().Open(options.PrivateStore, PREFS_FILE_NAME);
        // Games in progress live in the same private folder as the preferences.
        // Only a worker thread takes the write off the frame. A queue run at the start of the next
        // frame would gain nothing and could lose the save: a hidden browser page gets no frame.
        const bool worker = _engine->Work().GetMode() == engine::WorkQueue::Mode::WorkerThread;
        SavedGames::Instance().Open(options.PrivateStore, SavedGames::FOLDER_NAME,
            options.BackgroundSaves && worker ? &_engine->Work() : nullptr);
        OwnPhotos::Instance().Open(options.PrivateStore);
        // What the background writes did is logged on the main thread, once the frame is shown.
        _reportHook = _engine->AddStageHook(engine::FrameStage::AfterFrame, [](engine::Engine&) {
            SavedGames::Instance().ReportWrites();
        });
    } else {
        engine::Preferences::Instance().UseMemoryOnly();
        SavedGames::Instance().UseMemoryOnly();
        OwnPhotos::Instance().UseMemoryOnly();
    }
    _services = std::make_unique<engine::EngineServices>(*_engine);
    RegisterGameScenes(_engine->Scenes());
    if (options.Seed) SeedRandomGenerators(*options.Seed);
}

AppSetup::~AppSetup()
{
    // The queue goes with the engine and drops what it still holds: the saves are written first.
    SavedGames::Instance().DetachWorkQueue();
    OwnPhotos::Instance().FinishStep();
    OwnPhotos::Instance().SetWorkQueue(nullptr);
    if (_reportHook) _engine->RemoveStageHook(_reportHook);
    engine::Log::SetTimeSource(nullptr);
    // Modules unhook themselves from the engine, so they go before it (the services tear the
    // mixer down first, which stops the sound thread that reads its voices).
    _services.reset();
    _engine.reset();
    if (_touchesOverridden) MouseTouchInputController::SetUseTouchesOverride(std::nullopt);
}

void AppSetup::LoadFirstScene() { _engine->Scenes().LoadScene(SPLASH_SCENE_NAME); }

void AppSetup::Close()
{
    _engine->GetInput().AppEventReceived(engine::AppEvent::Terminating);
    SavedGames::Instance().Flush();
    // A photo on its way into the store is written before the game goes.
    OwnPhotos::Instance().FinishStep();
}
