#include "AppSetup.h"

#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/app/OwnPhotos.h"
#include "game/app/SavedGames.h"
#include "scenes/GameScenes.h"


AppSetup::AppSetup(engine::Platform platform, const AppPaths& paths)
{
    engine::Resources::SetRoot((paths.DataDir / "Resources").string());
    engine::PackagedData::SetRoot((paths.DataDir / "StreamingAssets").string());
    if (!paths.PrefsFile.empty()) {
        engine::Preferences::Instance().Open(paths.PrefsFile);
        // Games in progress live in the same private folder as the preferences.
        SavedGames::Instance().Open(paths.PrefsFile.parent_path() / SavedGames::FOLDER_NAME);
        OwnPhotos::Instance().Open(paths.PrefsFile.parent_path() / OwnPhotos::FOLDER_NAME);
    }

    _engine = std::make_unique<engine::Engine>(platform);
    engine::Log::SetTimeSource([this] { return _engine ? _engine->Time().GameTime() : 0.0; });
    _services = std::make_unique<engine::EngineServices>(*_engine);
    RegisterGameScenes(_engine->Scenes());
}

AppSetup::~AppSetup()
{
    engine::Log::SetTimeSource(nullptr);
    // Modules unhook themselves from the engine, so they go before it (the services tear the
    // mixer down first, which stops the sound thread that reads its voices).
    _services.reset();
    _engine.reset();
}

void AppSetup::LoadFirstScene() { _engine->Scenes().LoadScene(SPLASH_SCENE_NAME); }

void AppSetup::Close() { _engine->GetInput().AppEventReceived(engine::AppEvent::Terminating); }

std::filesystem::path AppSetup::PrefsFileIn(const std::filesystem::path& folder) { return folder / PREFS_FILE_NAME; }
