/*
 * Builds the modules around one engine, publishes the texture loader as a service and has its
 * requested decodes submitted from an after-frame hook.
 */
#include "engine/EngineServices.h"

#include "engine/Engine.h"
#include "engine/assets/TextureLoader.h"
#include "engine/audio/Mixer.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EngineServices::EngineServices(Engine& engine)
    : _engine(engine),
      _textures(std::make_unique<TextureLoader>(engine.Work())),
      _render(std::make_unique<RenderSystem>(engine)),
      _physics(std::make_unique<Physics2D>(engine)),
      _ui(std::make_unique<UiSystem>(engine)),
      _mixer(std::make_unique<engine::Mixer>(engine))
{
    engine.SetService<TextureLoader>(_textures.get());
    // Decodes asked for while a frame builds a screen start once that frame is shown.
    _submitHook = engine.AddStageHook(FrameStage::AfterFrame, [this](Engine&) { _textures->SubmitRequested(); });
}

EngineServices::~EngineServices()
{
    // The hook captures this object and uses the loader, and the engine's service entry is a bare
    // pointer, so both must go before the loader is freed.
    _engine.RemoveStageHook(_submitHook);
    _engine.SetService<TextureLoader>(nullptr);
    _mixer.reset();
    _ui.reset();
    _physics.reset();
    _render.reset();
    _textures.reset();
}

} // namespace engine
