/*
 * Maps each platform lifecycle event to work on the current engine, with one helper switching
 * drawing and sound together so that entering and leaving the background stay symmetrical.
 */
#include "game/app/AppLifecycle.h"

#include "game/gameplay/Game.h"
#include "game/gameplay/GameSaver.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "engine/render/RenderSystem.h"

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&AppLifecycle::ResetStatics);
    return true;
}();

void SetInForeground(engine::Engine& engine, bool foreground)
{
    engine.SetDrawingPaused(!foreground);
    // An engine without a mixer service still has its drawing paused or resumed.
    if (engine::Mixer* mixer = engine.Service<engine::Mixer>()) mixer->SetPaused(!foreground);
}

} // namespace

void AppLifecycle::OnAppEvent(engine::AppEvent event)
{
    (void)REGISTERED;
    engine::Engine* engine = engine::Engine::TryCurrent();
    // With no current engine the event is dropped, so even Terminating saves nothing.
    if (!engine) return;
    switch (event) {
    case engine::AppEvent::WillEnterBackground:
        SaveProgress();
        SetInForeground(*engine, false);
        _inBackground = true;
        return;
    case engine::AppEvent::DidEnterForeground:
        SetInForeground(*engine, true);
        _inBackground = false;
        return;
    case engine::AppEvent::Terminating: SaveProgress(); return;
    case engine::AppEvent::RenderDeviceReset:
        if (engine::RenderSystem* render = engine->Service<engine::RenderSystem>()) render->ReuploadAllTextures();
        return;
    }
}

void AppLifecycle::SaveProgress()
{
    Game* game = Game::Instance();
    // A missing game or an unset saver makes this a no-op.
    if (GameSaver* saver = game ? game->GameSaver.Get() : nullptr) saver->SaveNow();
}

// Resets only the flag; paused drawing or sound stays as it is.
void AppLifecycle::ResetStatics() { _inBackground = false; }
