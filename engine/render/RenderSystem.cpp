#include "engine/render/RenderSystem.h"

#include "engine/Engine.h"
#include "engine/platform/IDevice.h"
#include "engine/platform/IRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

RenderSystem::RenderSystem(Engine& engine) : _engine(engine)
{
    _engine.SetService<RenderSystem>(this);
    _hookId = _engine.AddStageHook(FrameStage::Render, [this](Engine&) { RenderStage(); });
    if (IRenderer* renderer = _engine.Renderer()) {
        Texture::SetGpuReleaseHook([renderer](Texture& texture) {
            if (texture.GpuHandle() != 0) renderer->DestroyTexture(texture.GpuHandle());
        });
    }
}

RenderSystem::~RenderSystem()
{
    _engine.RemoveStageHook(_hookId);
    if (_engine.Service<RenderSystem>() == this) _engine.SetService<RenderSystem>(nullptr);
    if (_engine.Renderer()) Texture::SetGpuReleaseHook(nullptr);
}

void RenderSystem::Register(SpriteRenderer& renderer) { _renderers.push_back(&renderer); }

void RenderSystem::Unregister(SpriteRenderer& renderer)
{
    auto it = std::find(_renderers.begin(), _renderers.end(), &renderer);
    if (it != _renderers.end()) _renderers.erase(it);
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

void RenderSystem::Upload(Texture& texture)
{
    IRenderer* renderer = _engine.Renderer();
    if (!renderer || texture.IsReleased()) return;
    if (texture.GpuHandle() != 0 && texture.GpuRevision() == texture.Revision()) return;
    if (texture.Image().Pixels.empty()) return;
    if (texture.GpuHandle() != 0) renderer->DestroyTexture(texture.GpuHandle());
    TextureDesc desc;
    desc.width = texture.Image().Width;
    desc.height = texture.Image().Height;
    desc.rgba = texture.Image().Pixels.data();
    desc.mipmaps = true;
    desc.mipMapBias = texture.MipMapBias();
    texture.SetGpuHandle(renderer->CreateTexture(desc));
    texture.SetGpuRevision(texture.Revision());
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
        if (_renderers[i]->IsVisible()) _visible.emplace_back(_renderers[i], i);
    }
    std::sort(_visible.begin(), _visible.end(), [](const auto& a, const auto& b) {
        const int oa = a.first->SortingOrder();
        const int ob = b.first->SortingOrder();
        return oa != ob ? oa < ob : a.second < b.second;
    });

    static const Material defaultMaterial(shaders::SPRITE);
    _list.Quads.reserve(_visible.size());
    for (const auto& entry : _visible) {
        SpriteRenderer& r = *entry.first;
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
        if (sprite.GetTexture()) Upload(*sprite.GetTexture());
        if (r.SharedMaterial()) {
            if (auto motif = r.SharedMaterial()->GetTexture("_Motive")) Upload(*motif);
        }
        _list.Quads.push_back(q);
    }
    for (const Overlay& o : _overlays) o.fn(_list);
    return _list;
}

void RenderSystem::RenderStage()
{
    BuildFrame();
    IRenderer* renderer = _engine.Renderer();
    if (!renderer) return;
    renderer->BeginFrame(_list.ScreenWidth, _list.ScreenHeight, _list.ClearColor);
    renderer->Submit(_list);
    renderer->EndFrame();
}

} // namespace engine
