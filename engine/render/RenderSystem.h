#pragma once

#include "engine/render/DrawList.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class SpriteRenderer;
class Texture;

// Something other than a sprite renderer that draws world quads among the sprites, placed by
// its sorting order (then registration order) like a sprite: a particle effect, for one.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual int DrawSortingOrder() const = 0;
    virtual bool IsDrawVisible() const = 0;
    // Appends this frame's quads (space World); their textures are uploaded afterwards.
    virtual void AppendWorldQuads(DrawList& list) const = 0;
};

// Builds each frame's draw list and hands it to the renderer: every visible sprite renderer
// and world drawable sorted by sorting order (then registration order), then the overlays (the interface canvases) in
// the order they were added. It also uploads textures whose pixels changed and frees GPU copies
// when textures are released; when it goes, it frees the GPU copies it made and clears their
// handles, so a texture that outlives this engine (a shared font atlas, say) is uploaded afresh
// to the next one. Created once per engine, before any sprite renderer; it registers itself as
// the engine's RenderSystem service and its render-stage hook. The renderer must outlive it.
//
// A picture not drawn for a while (a screen left, a panel closed) gives its GPU copy back when
// its pixels can be made again from their source: the pictures of the screens not shown take no
// memory. Drawn again, it is made again from its source; a screen about to open asks for that
// beforehand (BackgroundSprites::WaitForPictures), so the pictures decode in the background.
class RenderSystem {
public:
    // Frames drawn without a texture after which its GPU copy goes, if its source can make it
    // again: a second at 60 frames a second once it has been drawn (its screen was left), half
    // a minute after its upload when it never was (a picture read ahead for a screen that is
    // not opened).
    static constexpr std::uint64_t UNUSED_FRAMES_BEFORE_RELEASE = 60;
    static constexpr std::uint64_t UNDRAWN_FRAMES_BEFORE_RELEASE = 1800;

    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Register(SpriteRenderer& renderer);
    void Unregister(SpriteRenderer& renderer);
    void Register(WorldDrawable& drawable);
    void Unregister(WorldDrawable& drawable);
    std::size_t DrawableCount() const { return _drawables.size(); }

    // Overlays append screen quads after the sprites; the id removes one.
    int AddOverlay(std::function<void(DrawList&)> overlay);
    void RemoveOverlay(int overlayId);

    // A part of the world drawn as one picture while the camera moves over it (see
    // engine::WorldPicture): the sprite renderers given its id (SpriteRenderer::SetWorldPicture)
    // are its quads. Its pixels lie on the grid of `pixelsPerUnit` through `gridOrigin` (the
    // grid of the closest view it will be shown at, so that there it is laid pixel on pixel);
    // its rectangle is the one its quads cover in the first frame that has them. The id, never
    // 0; removing it draws them as any other sprite again.
    std::uint32_t AddWorldPicture(Vector2 gridOrigin, float pixelsPerUnit);
    void RemoveWorldPicture(std::uint32_t id);

    // Builds the list without drawing it (the render hook calls this, then submits).
    const DrawList& BuildFrame();
    // The list of the last frame, for tests and the state snapshot.
    const DrawList& LastFrame() const { return _list; }
    std::size_t RendererCount() const { return _renderers.size(); }

    // Makes sure the texture's GPU copy is current (no-op without a renderer).
    void Upload(Texture& texture);
    // The GPU lost every texture (a lost context): each one the renderer held is uploaded
    // again when next drawn, from its pixels or, where they were let go, from its source. The
    // renderer forgets its old copies first, freeing any the GPU still holds.
    void ReuploadAllTextures();
    // How often that happened, for the state snapshot.
    int TextureReuploads() const { return _textureReuploads; }
    // GPU copies given back since the start because their textures went undrawn.
    int UnusedTexturesReleased() const { return _unusedReleased; }

private:
    void RenderStage();
    // Frees the GPU copies of textures with a pixel source that have gone undrawn too long.
    void ReleaseUnused();
    // Upload() for a texture this frame draws.
    void Draw(Texture& texture);

    Engine& _engine;
    int _hookId = 0;
    std::vector<SpriteRenderer*> _renderers; // in registration (creation) order
    std::vector<std::uint64_t> _rendererStamps; // registration stamp of each renderer
    struct Drawable {
        WorldDrawable* drawable;
        std::uint64_t stamp;
    };
    std::vector<Drawable> _drawables;
    std::uint64_t _nextStamp = 1;
    struct Overlay {
        int id;
        std::function<void(DrawList&)> fn;
    };
    std::vector<Overlay> _overlays;
    int _nextOverlayId = 1;
    // A world picture and the grid its pixels lie on; its rectangle once placed.
    struct PictureGrid {
        WorldPicture picture;
        Vector2 origin;
        float pixelsPerUnit = 1.0f;
    };
    std::vector<PictureGrid> _pictures;
    std::uint32_t _nextPictureId = 1;
    // Places the pictures that have none yet over the quads they cover in this frame's list.
    void PlacePictures();
    DrawList _list;
    // One visible entry: a sprite renderer or a drawable, with its sort keys.
    struct VisibleEntry {
        int order;
        std::uint64_t stamp;
        SpriteRenderer* sprite;
        const WorldDrawable* drawable;
    };
    std::vector<VisibleEntry> _visible;
    // Textures holding a GPU copy made here, with the last frame they were drawn or uploaded in;
    // a released or destroyed texture leaves the set.
    struct Use {
        std::uint64_t frame = 0;
        bool drawn = false;
    };
    std::unordered_map<Texture*, Use> _uploaded;
    std::uint64_t _frame = 0; // frames built so far
    int _textureReuploads = 0;
    int _unusedReleased = 0;
    void UploadQuadTextures(std::size_t fromQuad);
};

} // namespace engine
