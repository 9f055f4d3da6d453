#pragma once

#include "backends/gl/GlContext.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class EngineServices;
class Scene;
} // namespace engine

namespace e2e {

// An engine drawing with the GL renderer into an offscreen context of a fixed size (SDL's
// offscreen driver: software GL without a window system), on a headless device and window, with
// the data roots at the build's runtime folder and a fresh set of statics. It is made in two
// steps, so a test can check the context and set the device (dpi, safe area, language) before
// Start builds the engine. Taken down in the reverse order, statics reset again.
class GlWorld {
public:
    GlWorld(int width, int height, gl::OffscreenContext::Profile profile = gl::OffscreenContext::Profile::Any,
            const gl::GlRenderer::Options& options = {});
    ~GlWorld();
    GlWorld(const GlWorld&) = delete;
    GlWorld& operator=(const GlWorld&) = delete;

    const gl::OffscreenContext& Context() const { return *_context; }
    // Made only when the context opened.
    bool HasRenderer() const { return _renderer != nullptr; }
    gl::GlRenderer& Renderer() const { return *_renderer; }
    headless::HeadlessDevice& Device() { return _device; }
    // Takes the input a test queues for the next frame.
    headless::HeadlessWindow& Window() { return _window; }

    // Builds the engine on the device, the window and the renderer; with `services` also the
    // systems the game needs (rendering, interface, mixer, ...). Without them a test adds the
    // systems it looks at and drops them before this world goes.
    engine::Engine& Start(bool services = true);
    engine::Engine& Engine() const { return *_engine; }
    engine::Scene& Scene() const;

    void Step(int frames = 1, double seconds = 1.0 / 60.0) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The frame read back, rows top first (see PixelIndex).
    std::vector<std::uint8_t> Pixels() const;
    // Saves the frame as a PNG at `path` below the build folder, making its folders.
    bool Save(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    std::unique_ptr<gl::OffscreenContext> _context;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::EngineServices> _services;
};

} // namespace e2e
