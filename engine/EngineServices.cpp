#include "engine/EngineServices.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"

namespace engine {

EngineServices::EngineServices(Engine& engine)
    : _render(std::make_unique<RenderSystem>(engine)), _physics(std::make_unique<Physics2D>(engine))
{
}

EngineServices::~EngineServices()
{
    _physics.reset();
    _render.reset();
}

} // namespace engine
