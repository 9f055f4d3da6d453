/*
 * Runs the engine on a real GL renderer without a visible window, for tests that look at pixels.
 * The constructor points the process-wide asset folders at the game data and makes the context and
 * renderer; Start builds the engine on them, Step advances it, and Pixels or Save read the result.
 * Start has to come before Scene and Step, which use its engine.
 */
#include "tests/e2e/support/GlWorld.h"

#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <filesystem>

namespace e2e {

GlWorld::GlWorld(int width, int height, gl::OffscreenContext::Profile profile, const gl::GlRenderer::Options& options)
    : _width(width), _height(height)
{
    // A video driver already chosen in the environment is kept; this has to be settled before the
    // context is made.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Engine::ResetStatics();
    engine::Log::Reset();
    engine::Log::SetEcho(false);
    engine::Resources::SetRoot(std::string(LURV_DATA_DIR) + "/Resources");
    engine::PackagedData::SetRoot(std::string(LURV_DATA_DIR) + "/StreamingAssets");
    engine::FontLibrary::SetSharedFolder(std::string(LURV_DATA_DIR) + "/Fonts");
    _context = std::make_unique<gl::OffscreenContext>(width, height, profile);
    // Leaves the renderer null, so Start, Pixels and Save need a context that worked.
    if (!_context->Ok()) return;
    _renderer = std::make_unique<gl::GlRenderer>(options);
    _device.Width = width;
    _device.Height = height;
}

GlWorld::~GlWorld()
{
    // The systems go before their engine, the engine before the renderer it draws on.
    _services.reset();
    _engine.reset();
    _renderer.reset();
    _context.reset();
    engine::Engine::ResetStatics();
    engine::Log::SetEcho(true);
}

engine::Engine& GlWorld::Start(bool services)
{
    // The platform holds plain pointers to this object's members, so the returned engine is valid
    // only while this GlWorld lives.
    engine::Platform platform;
    platform.device = &_device;
    platform.window = &_window;
    platform.renderer = _renderer.get();
    _engine = std::make_unique<engine::Engine>(platform);
    if (services) _services = std::make_unique<engine::EngineServices>(*_engine);
    return *_engine;
}

engine::Scene& GlWorld::Scene() const { return _engine->Scenes().ActiveScene(); }

void GlWorld::Step(int frames, double seconds) const
{
    for (int i = 0; i < frames; ++i) _engine->Frame(seconds);
}

std::vector<std::uint8_t> GlWorld::Pixels() const { return _renderer->ReadPixels(0, 0, _width, _height); }

bool GlWorld::Save(const std::string& path) const
{
    // A relative path lands under the build folder; an absolute one replaces it.
    const std::filesystem::path file = std::filesystem::path(LURV_BINARY_DIR) / path;
    std::filesystem::create_directories(file.parent_path());
    return _renderer->SaveScreenshot(file.string());
}

} // namespace e2e
