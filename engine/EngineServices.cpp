#include "engine/EngineServices.h"

#include "engine/audio/Mixer.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EngineServices::EngineServices(Engine& engine)
    : _render(std::make_unique<RenderSystem>(engine)),
      _physics(std::make_unique<Physics2D>(engine)),
      _ui(std::make_unique<UiSystem>(engine)),
      _mixer(std::make_unique<engine::Mixer>(engine))
{
}

EngineServices::~EngineServices()
{
    _mixer.reset();
    _ui.reset();
    _physics.reset();
    _render.reset();
}

} // namespace engine
