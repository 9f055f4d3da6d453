#include "engine/render/RenderSystem.h"

#include "engine/Engine.h"
#include "engine/assets/TextureLoader.h"
#include "engine/platform/IDevice.h"
#include "engine/platform/IRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

namespace engine {

RenderSystem::RenderSystem(Engine& engine) : _engine(engine)
{
    _engine.SetService<RenderSystem>(this);
    _hookId = _engine.AddStageHook(FrameStage::Render, [this](Engine&) { RenderStage(); });
    if (IRenderer* renderer = _engine.Renderer()) {
        Texture::SetGpuReleaseHook([this, renderer](Texture& texture) {
            if (texture.GpuHandle() != 0) renderer->DestroyTexture(texture.GpuHandle());
            _uploaded.erase(&texture);
        });
        // Pictures read on the thread that draws go up at once; one read elsewhere (background
        // work) waits for its first draw.
        Texture::SetReadyHook([this, drawingThread = std::this_thread::get_id()](Texture& texture) {
            if (std::this_thread::get_id() == drawingThread) Upload(texture);
        });
    }
}

RenderSystem::~RenderSystem()
{
    _engine.RemoveStageHook(_hookId);
    if (_engine.Service<RenderSystem>() == this) _engine.SetService<RenderSystem>(nullptr);
    if (IRenderer* renderer = _engine.Renderer()) {
        Texture::SetGpuReleaseHook(nullptr);
        Texture::SetReadyHook(nullptr);
        // Handles name this renderer's copies; another engine's renderer must not see them.
        for (const auto& [texture, used] : _uploaded) {
            if (texture->GpuHandle() != 0) renderer->DestroyTexture(texture->GpuHandle());
            texture->SetGpuHandle(0);
            texture->SetGpuRevision(0);
        }
    }
}

void RenderSystem::Register(SpriteRenderer& renderer)
{
    _renderers.push_back(&renderer);
    _rendererStamps.push_back(_nextStamp++);
}

void RenderSystem::Unregister(SpriteRenderer& renderer)
{
    auto it = std::find(_renderers.begin(), _renderers.end(), &renderer);
    if (it == _renderers.end()) return;
    _rendererStamps.erase(_rendererStamps.begin() + (it - _renderers.begin()));
    _renderers.erase(it);
}

void RenderSystem::Register(WorldDrawable& drawable) { _drawables.push_back({&drawable, _nextStamp++}); }

void RenderSystem::Unregister(WorldDrawable& drawable)
{
    std::erase_if(_drawables, [&drawable](const Drawable& d) { return d.drawable == &drawable; });
}

int RenderSystem::AddOverlay(std::function<void(DrawList&)> overlay)
{
    const int id = _nextOverlayId++;
    _overlays.push_back({id, std::move(overlay)});
    return id;
}

void RenderSystem::RemoveOverlay(int overlayId)
{
    std::erase_if(_overlays, [overlayId](const Overlay& o) { return o.id == overlayId; });
}

std::uint32_t RenderSystem::AddWorldPicture(Vector2 gridOrigin, float pixelsPerUnit)
{
    const std::uint32_t id = _nextPictureId++;
    _pictures.push_back({WorldPicture{id, {}, 0, 0}, gridOrigin, pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f});
    return id;
}

void RenderSystem::RemoveWorldPicture(std::uint32_t id)
{
    std::erase_if(_pictures, [id](const PictureGrid& p) { return p.picture.Id == id; });
}

void RenderSystem::PlacePictures()
{
    // A picture wider than this is made coarser: its pixels then no longer meet the screen's.
    constexpr float MAX_PICTURE_SIDE = 4096.0f;
    for (PictureGrid& grid : _pictures) {
        WorldPicture& p = grid.picture;
        if (p.Width > 0) continue;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool any = false;
        for (const DrawQuad& q : _list.Quads) {
            if (q.Picture != p.Id) continue;
            for (const Vector2& c : q.Corners) {
                x0 = any ? std::min(x0, c.x) : c.x;
                y0 = any ? std::min(y0, c.y) : c.y;
                x1 = any ? std::max(x1, c.x) : c.x;
                y1 = any ? std::max(y1, c.y) : c.y;
                any = true;
            }
        }
        if (!any) continue;
        float ppu = grid.pixelsPerUnit;
        const float side = std::max(x1 - x0, y1 - y0) * ppu;
        if (side > MAX_PICTURE_SIDE) ppu *= MAX_PICTURE_SIDE / side;
        // Out to the grid's lines, so that the picture's pixels are the grid's.
        const float gx0 = grid.origin.x + std::floor((x0 - grid.origin.x) * ppu) / ppu;
        const float gy0 = grid.origin.y + std::floor((y0 - grid.origin.y) * ppu) / ppu;
        p.Width = std::max(1, int(std::ceil((x1 - gx0) * ppu)));
        p.Height = std::max(1, int(std::ceil((y1 - gy0) * ppu)));
        p.World = {gx0, gy0, float(p.Width) / ppu, float(p.Height) / ppu};
    }
    _list.Pictures.clear();
    for (const PictureGrid& grid : _pictures)
        if (grid.picture.Width > 0) _list.Pictures.push_back(grid.picture);
}

void RenderSystem::Upload(Texture& texture)
{
    IRenderer* renderer = _engine.Renderer();
    if (!renderer || texture.IsReleased()) return;
    // This revision was handled already: uploaded, or refused by the renderer (a texture the
    // device cannot hold is not offered again every frame).
    if (texture.GpuRevision() == texture.Revision()) return;
    // Pixels let go after an earlier upload are made again from the texture's source (after a
    // lost GPU, or a change of sampling settings).
    std::optional<ImageData> madeAgain;
    const ImageData* image = &texture.Image();
    if (image->Empty()) {
        if (!texture.HasPixelSource()) {
            // A picture still on its way: one held back until needed is needed now.
            if (TextureLoader* loader = _engine.Service<TextureLoader>()) loader->Need(texture);
            return;
        }
        madeAgain = texture.ReadImage();
        if (!madeAgain) {
            texture.SetGpuRevision(texture.Revision()); // warned once; not tried every frame
            return;
        }
        image = &*madeAgain;
    }
    if (texture.GpuHandle() != 0) renderer->DestroyTexture(texture.GpuHandle());
    TextureDesc desc;
    desc.width = image->Width;
    desc.height = image->Height;
    desc.rgba = image->Pixels.data();
    desc.mipmaps = true;
    desc.mipMapBias = texture.MipMapBias();
    texture.SetGpuHandle(renderer->CreateTexture(desc));
    texture.SetGpuRevision(texture.Revision());
    if (texture.GpuHandle() != 0) {
        Use& use = _uploaded[&texture];
        use.frame = _frame;
        // The GPU holds the picture now; the CPU copy goes when it can be made again.
        texture.DropPixels();
    } else {
        _uploaded.erase(&texture);
    }
}

void RenderSystem::ReuploadAllTextures()
{
    // Copies the GPU still holds (a context that survived, as on the desktop) are freed; on a
    // lost context the renderer's handles name nothing and freeing them does nothing.
    if (IRenderer* renderer = _engine.Renderer()) renderer->ForgetAllTextures();
    for (const auto& [texture, used] : _uploaded) {
        texture->SetGpuHandle(0);
        texture->SetGpuRevision(0);
    }
    _uploaded.clear();
    ++_textureReuploads;
}

void RenderSystem::Draw(Texture& texture)
{
    Upload(texture);
    if (const auto found = _uploaded.find(&texture); found != _uploaded.end()) found->second = {_frame, true};
}

void RenderSystem::ReleaseUnused()
{
    IRenderer* renderer = _engine.Renderer();
    // A renderer that keeps no pixels frees nothing by letting copies go, and each would be
    // decoded again when drawn.
    if (!renderer || !renderer->TexturesTakeMemory()) return;
    for (auto it = _uploaded.begin(); it != _uploaded.end();) {
        Texture& texture = *it->first;
        // Only a texture that keeps no CPU pixels and can make them again: one drawn in code
        // (a glyph page) would be lost.
        const std::uint64_t limit = it->second.drawn ? UNUSED_FRAMES_BEFORE_RELEASE : UNDRAWN_FRAMES_BEFORE_RELEASE;
        if (_frame - it->second.frame <= limit || !texture.HasPixelSource() || !texture.Image().Empty()) {
            ++it;
            continue;
        }
        renderer->DestroyTexture(texture.GpuHandle());
        texture.SetGpuHandle(0);
        texture.SetGpuRevision(0);
        it = _uploaded.erase(it);
        ++_unusedReleased;
    }
}

const DrawList& RenderSystem::BuildFrame()
{
    _list.Clear();
    _list.ScreenWidth = _engine.Device().ScreenWidth();
    _list.ScreenHeight = _engine.Device().ScreenHeight();
    if (Camera* camera = Camera::Main()) {
        _list.CameraPosition = camera->Owner().Transform().Position().XY();
        _list.CameraOrthographicSize = camera->OrthographicSize();
        _list.ClearColor = camera->BackgroundColor();
    }

    // Stable order: sorting order first, registration order among equals.
    _visible.clear();
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        if (_renderers[i]->IsVisible()) _visible.push_back({_renderers[i]->SortingOrder(), _rendererStamps[i], _renderers[i], nullptr});
    }
    for (const Drawable& d : _drawables) {
        if (d.drawable->IsDrawVisible()) _visible.push_back({d.drawable->DrawSortingOrder(), d.stamp, nullptr, d.drawable});
    }
    std::sort(_visible.begin(), _visible.end(), [](const VisibleEntry& a, const VisibleEntry& b) {
        return a.order != b.order ? a.order < b.order : a.stamp < b.stamp;
    });

    static const Material defaultMaterial(shaders::SPRITE);
    _list.Quads.reserve(_visible.size());
    for (const VisibleEntry& entry : _visible) {
        if (entry.drawable) {
            const std::size_t first = _list.Quads.size();
            entry.drawable->AppendWorldQuads(_list);
            UploadQuadTextures(first);
            continue;
        }
        SpriteRenderer& r = *entry.sprite;
        const Sprite& sprite = *r.GetSprite();
        DrawQuad q;
        q.Space = DrawSpace::World;
        q.Mat = r.SharedMaterial() ? r.SharedMaterial().get() : &defaultMaterial;
        q.MainTexture = sprite.GetTexture().get();
        Vector2 corners[4];
        r.WorldCorners(corners);
        for (int i = 0; i < 4; ++i) q.Corners[i] = corners[i];
        q.Uv = sprite.Uv();
        q.Tint = r.GetColor();
        q.SortingOrder = r.SortingOrder();
        q.Source = &sprite.Name();
        if (const std::uint32_t picture = r.WorldPicture(); picture != 0) {
            const bool known = std::any_of(
                _pictures.begin(), _pictures.end(), [picture](const PictureGrid& p) { return p.picture.Id == picture; });
            q.Picture = known ? picture : 0;
        }
        if (sprite.GetTexture()) Draw(*sprite.GetTexture());
        if (r.SharedMaterial()) {
            if (auto motif = r.SharedMaterial()->GetTexture(shaderprops::MOTIVE)) Draw(*motif);
        }
        _list.Quads.push_back(q);
    }
    PlacePictures();
    const std::size_t firstOverlayQuad = _list.Quads.size();
    for (const Overlay& o : _overlays) o.fn(_list);
    UploadQuadTextures(firstOverlayQuad);
    return _list;
}

void RenderSystem::UploadQuadTextures(std::size_t fromQuad)
{
    // Quads hold their textures as const pointers (they only read them); the GPU copy slot is
    // the render system's to keep current, like the sprites' textures above.
    for (std::size_t i = fromQuad; i < _list.Quads.size(); ++i) {
        const DrawQuad& q = _list.Quads[i];
        if (q.MainTexture) Draw(const_cast<Texture&>(*q.MainTexture));
        if (q.Mat && q.Mat->HasProperty(shaderprops::MOTIVE)) {
            if (auto motif = q.Mat->GetTexture(shaderprops::MOTIVE)) Draw(*motif);
        }
    }
}

void RenderSystem::RenderStage()
{
    ++_frame;
    BuildFrame();
    IRenderer* renderer = _engine.Renderer();
    if (!renderer) return;
    renderer->BeginFrame(_list.ScreenWidth, _list.ScreenHeight, _list.ClearColor);
    renderer->Submit(_list);
    renderer->EndFrame();
    // After the frame: its draw list names the textures it drew.
    ReleaseUnused();
}

} // namespace engine
