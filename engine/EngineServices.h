#pragma once

#include <memory>

namespace engine {

class Engine;
class Mixer;
class Physics2D;
class RenderSystem;
class TextureLoader;
class UiSystem;

// The engine modules that live beside the runtime (drawing, hit tests, interface, sound, the
// background texture loader, registered as the engine's service of its type), built
// for one engine in the order they depend on each other and torn down in reverse. The desktop
// app and the test world both build their engine's services with this, so they run the same
// set-up. The services unhook themselves from the engine, so they must go before it.
class EngineServices {
public:
    explicit EngineServices(Engine& engine);
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    RenderSystem& Render() { return *_render; }
    Physics2D& Physics() { return *_physics; }
    UiSystem& Ui() { return *_ui; }
    engine::Mixer& Mixer() { return *_mixer; }
    TextureLoader& Textures() { return *_textures; }

private:
    Engine& _engine;
    int _submitHook = 0;
    std::unique_ptr<TextureLoader> _textures;
    std::unique_ptr<RenderSystem> _render;
    std::unique_ptr<Physics2D> _physics;
    std::unique_ptr<UiSystem> _ui;
    std::unique_ptr<engine::Mixer> _mixer;
};

} // namespace engine
