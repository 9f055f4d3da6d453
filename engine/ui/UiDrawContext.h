#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DrawList;
class Graphic;
class Material;
class RectTransform;
class RenderSystem;
class Texture;

// What a graphic needs while the interface system draws it: the list to append to, the alpha of
// the canvas groups above, the clip of the masks above, the canvas's sort order and pixel scale,
// and the pressed-button scales of the chain (drawn scales about a screen point).
class UiDrawContext {
public:
    DrawList* List = nullptr;
    float GroupAlpha = 1.0f;
    // The outermost canvas group part-way through a fade above, and its alpha (see DrawQuad).
    std::uint32_t FadeGroup = 0;
    float FadeAlpha = 1.0f;
    std::optional<Rect> Clip;
    int SortOrder = 0;
    float CanvasScale = 1.0f;
    const Material* DefaultMaterial = nullptr;
    // Uploads the textures drawn (null: nothing to upload to).
    RenderSystem* Render = nullptr;

    struct VisualScale {
        Vector2 Center;
        float Scale = 1.0f;
    };
    std::vector<VisualScale> Scales;

    // A local point (relative to the graphic's pivot) in screen pixels, with the pressed scales.
    Vector2 ToScreen(const RectTransform& rect, Vector2 local) const;
    // Appends one quad given its local corners (bottom-left, bottom-right, top-right, top-left);
    // the colour is multiplied by the group alpha and the graphic's state tint. Textures it draws
    // are handed to the render system for upload.
    void AddQuad(const Graphic& graphic, const std::array<Vector2, 4>& localCorners, const Texture* texture,
                 const SpriteUv& uv, Color color, const Material* material = nullptr);
    // The same with corners already in screen pixels.
    void AddScreenQuad(const Graphic& graphic, const std::array<Vector2, 4>& screenCorners, const Texture* texture,
                       const SpriteUv& uv, Color color, const Material* material = nullptr);
    // Makes sure a texture drawn this frame has a current GPU copy.
    void Upload(Texture& texture) const;

private:
    // The screen mapping of the rectangle drawn last (an affine map: origin and the images of the
    // two local axes), so the corners of its quads cost no walk up the transform chain.
    mutable const RectTransform* _mappedRect = nullptr;
    mutable Vector2 _origin;
    mutable Vector2 _axisX;
    mutable Vector2 _axisY;
};

} // namespace engine
