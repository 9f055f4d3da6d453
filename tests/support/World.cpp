/*
 * Builds an engine on headless backends, drives it frame by frame and takes it down again. Both
 * constructors first reset the process-wide state through StartClean, then keep plain pointers to
 * the engine and services, whichever way these were made. Input calls only queue closures on the
 * window, and screen changes only alter the device, so a test has to step before it looks for
 * their effect. Every way of stepping ends in StepBy.
 */
#include "tests/support/World.h"

#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace test {

engine::Platform World::StartClean(engine::WorkQueue::Mode work)
{
    engine::Engine::ResetStatics();
    engine::Log::Reset();
    engine::Log::SetEcho(false);
    engine::Random::Seed(RANDOM_SEED);
    engine::Preferences::Reset();
    engine::Resources::Reset();
    engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
    engine::PackagedData::Reset();
    engine::PackagedData::SetRoot(LURV_DATA_DIR "/StreamingAssets");
    engine::Material::ResetGlobals();
    engine::Texture::ResetStatics();
    // The platform points at this world's own members, so an engine made from it must be destroyed
    // before they are.
    engine::Platform platform;
    platform.device = &_device;
    platform.window = &_window;
    platform.renderer = &_renderer;
    platform.audio = &_audio;
    platform.backgroundWork = work;
    return platform;
}

World::World(ServicesMode services, engine::WorkQueue::Mode work)
{
    // StartClean runs as the argument, so the statics are reset before the engine's constructor
    // starts.
    _engine = std::make_unique<engine::Engine>(StartClean(work));
    if (services == ServicesMode::Built) _services = std::make_unique<engine::EngineServices>(*_engine);
    _engineIn = _engine.get();
    // Stays null in a world without services, where Services() must not be called.
    _servicesIn = _services.get();
    // The closure holds this world's address, which is why the destructor clears the time source
    // before anything else.
    engine::Log::SetTimeSource([this] { return _engineIn ? _engineIn->Time().GameTime() : 0.0; });
}

World::World(const EngineMaker& make, engine::WorkQueue::Mode work)
{
    // The maker has to return an object, as the result is dereferenced straight away.
    _made = make(StartClean(work));
    _engineIn = &_made->Engine();
    _servicesIn = &_made->Services();
    engine::Log::SetTimeSource([this] { return _engineIn ? _engineIn->Time().GameTime() : 0.0; });
}

World::~World()
{
    engine::Log::SetTimeSource(nullptr);
    // The services unhook themselves from the engine, so they go first; components destroyed
    // with the engine afterwards find no service to unregister from.
    _made.reset();
    _services.reset();
    _engine.reset();
    _engineIn = nullptr;
    _servicesIn = nullptr;
    // Comes after the engine is gone, so whatever its destruction left in the statics is cleared
    // as well.
    engine::Engine::ResetStatics();
    engine::Log::SetEcho(true);
}

engine::SceneObject& World::CreateObject(const std::string& name, engine::SceneObject* parent)
{
    return Scene().CreateObject(name, parent);
}

void World::Step() { StepBy(_frame); }

void World::Step(int frames)
{
    for (int i = 0; i < frames; ++i) Step();
}

void World::StepBy(double seconds)
{
    // The background reads started in the last frame end first, so a load takes the same
    // frames however loaded the machine is.
    _engineIn->Work().WaitIdle();
    _engineIn->Frame(seconds);
    // The sound device plays along in real time, so a mixer's playing time advances with frames.
    _audio.PumpSeconds(seconds);
}

void World::Advance(double seconds)
{
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values; a zero frame would also divide by zero.
    if (!(seconds > 0.0) || !(_frame > 0.0)) return;
    // Part frames round up: 0.31 s at 1/60 s is 18.6 frames, so 19 are run. The small subtraction
    // stops a quotient a hair above 18 from becoming 19.
    const int frames = static_cast<int>(std::ceil(seconds / _frame - 1e-9));
    Step(frames);
}

void World::SetScreenSize(int width, int height)
{
    _device.Width = width;
    _device.Height = height;
}

void World::TouchDown(int finger, engine::Vector2 p)
{
    // Captured by value, because the closure runs after this call has returned.
    _window.Queue([=](engine::Input& in) { in.PointerDown(finger, p); });
}

void World::TouchMove(int finger, engine::Vector2 p)
{
    _window.Queue([=](engine::Input& in) { in.PointerMove(finger, p); });
}

void World::TouchUp(int finger, engine::Vector2 p)
{
    _window.Queue([=](engine::Input& in) { in.PointerUp(finger, p); });
}

void World::MouseMove(engine::Vector2 p)
{
    _window.Queue([=](engine::Input& in) { in.MouseMove(p); });
}

void World::MouseButton(engine::MouseButton button, bool down)
{
    _window.Queue([=](engine::Input& in) { in.MouseButtonEvent(button, down); });
}

void World::DropFile(std::string path)
{
    _window.Queue([path = std::move(path)](engine::Input& in) { in.FileDropped(path); });
}

void World::BackKey(bool down)
{
    _window.Queue([=](engine::Input& in) { in.BackKeyEvent(down); });
}

} // namespace test
