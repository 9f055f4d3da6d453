#pragma once

#include "engine/render/DrawList.h"

#include <functional>
#include <vector>

namespace engine {

class Engine;
class SpriteRenderer;
class Texture;

// Builds each frame's draw list and hands it to the renderer: every visible sprite renderer
// sorted by sorting order (then creation order), then the overlays (the interface canvases) in
// the order they were added. It also uploads textures whose pixels changed and frees GPU copies
// when textures are released. Created once per engine, before any sprite renderer; it registers
// itself as the engine's RenderSystem service and its render-stage hook.
class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Register(SpriteRenderer& renderer);
    void Unregister(SpriteRenderer& renderer);

    // Overlays append screen quads after the sprites; the id removes one.
    int AddOverlay(std::function<void(DrawList&)> overlay);
    void RemoveOverlay(int overlayId);

    // Builds the list without drawing it (the render hook calls this, then submits).
    const DrawList& BuildFrame();
    // The list of the last frame, for tests and the state snapshot.
    const DrawList& LastFrame() const { return _list; }
    std::size_t RendererCount() const { return _renderers.size(); }

    // Makes sure the texture's GPU copy is current (no-op without a renderer).
    void Upload(Texture& texture);

private:
    void RenderStage();

    Engine& _engine;
    int _hookId = 0;
    std::vector<SpriteRenderer*> _renderers; // in registration (creation) order
    struct Overlay {
        int id;
        std::function<void(DrawList&)> fn;
    };
    std::vector<Overlay> _overlays;
    int _nextOverlayId = 1;
    DrawList _list;
    std::vector<std::pair<SpriteRenderer*, std::size_t>> _visible;
};

} // namespace engine
