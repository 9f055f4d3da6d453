/*
 * Turns the quads of graphics into screen-space DrawQuad records. AddQuad maps local corners
 * through ToScreen and hands them to AddScreenQuad, which settles tint and material and appends to
 * List, together with the clip, fade and sort state that the tree walk has set on the context.
 */
#include "engine/ui/UiDrawContext.h"

#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 UiDrawContext::ToScreen(const RectTransform& rect, Vector2 local) const
{
    // The mapping is kept by rectangle address, so a rectangle must not move while one context
    // draws it. Scales stay outside the mapping and may change between calls.
    if (_mappedRect != &rect) {
        const engine::Transform& t = rect.Transform();
        _origin = t.TransformPoint(Vector3(0.0f, 0.0f)).XY();
        _axisX = t.TransformPoint(Vector3(1.0f, 0.0f)).XY() - _origin;
        _axisY = t.TransformPoint(Vector3(0.0f, 1.0f)).XY() - _origin;
        _mappedRect = &rect;
    }
    Vector2 p = _origin + _axisX * local.x + _axisY * local.y;
    // Innermost pressed scale first: each centre is a point of the unscaled layout.
    for (auto it = Scales.rbegin(); it != Scales.rend(); ++it) p = it->Center + (p - it->Center) * it->Scale;
    return p;
}

void UiDrawContext::AddQuad(const Graphic& graphic, const std::array<Vector2, 4>& localCorners, const Texture* texture,
                            const SpriteUv& uv, Color color, const Material* material)
{
    const RectTransform& rect = graphic.Rect();
    std::array<Vector2, 4> screen;
    for (std::size_t i = 0; i < 4; ++i) screen[i] = ToScreen(rect, localCorners[i]);
    AddScreenQuad(graphic, screen, texture, uv, color, material);
}

void UiDrawContext::AddScreenQuad(const Graphic& graphic, const std::array<Vector2, 4>& screenCorners,
                                  const Texture* texture, const SpriteUv& uv, Color color, const Material* material)
{
    if (!List) return;
    Color tint = color * graphic.StateTint();
    tint.a *= GroupAlpha;
    // Nothing to see: leave it out rather than cost a draw.
    if (!(tint.a > 0.0f)) return;
    DrawQuad q;
    q.Space = DrawSpace::Screen;
    // The caller's material wins, then the graphic's own, then DefaultMaterial.
    q.Mat = material ? material : (graphic.GetMaterial() ? graphic.GetMaterial().get() : DefaultMaterial);
    q.MainTexture = texture;
    q.Corners = screenCorners;
    q.Uv = uv;
    q.Tint = tint;
    q.SortingOrder = SortOrder;
    q.ScreenClip = Clip;
    q.FadeGroup = FadeGroup;
    q.FadeAlpha = FadeAlpha;
    // Points at the owner's name without copying it, so the object must outlive any use of Source.
    q.Source = &graphic.Owner().Name();
    List->Quads.push_back(q);
}

void UiDrawContext::Upload(Texture& texture) const
{
    if (Render) Render->Upload(texture);
}

} // namespace engine
