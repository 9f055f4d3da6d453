/*
 * Assembles the menus' interface pieces from scene objects and components. The Create functions
 * first make an object under its parent, placed or stretched, and the image, button or label then
 * goes onto that object. CornerButtonFaces builds nothing: it works out in screen pixels where the
 * corner buttons take touches, from the same size, face share and inset constants, so a change to
 * those has to suit both the drawn buttons and this calculation.
 */
#include "game/menus/MenuWidgets.h"

#include "game/core/BackgroundSprites.h"
#include "game/localisation/LocalizedText.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <algorithm>

namespace MenuWidgets {

std::optional<engine::Sprite> LoadUiSprite(const std::string& name, engine::Vector2 pivot)
{
    std::optional<engine::Sprite> sprite = BackgroundSprites::Load("UI/" + name);
    if (!sprite) {
        engine::Log::Warning("MenuWidgets: missing interface sprite UI/" + name);
        return std::nullopt;
    }
    // The pivot is given at construction, so a new sprite is made over the same texture and
    // rectangle, with the name and pixels per unit carried over.
    return engine::Sprite(sprite->Name(), sprite->GetTexture(), sprite->Rect(), {pivot.x, pivot.y},
        sprite->PixelsPerUnit());
}

engine::SceneObject& CreatePlaced(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, engine::Vector2 pivot)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    engine::RectTransform::On(object).Place(anchor, position, size, pivot);
    return object;
}

engine::SceneObject& CreateStretched(engine::Scene& scene, engine::SceneObject& parent, const std::string& name)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    engine::RectTransform::On(object).Stretch();
    return object;
}

engine::Image& AddImage(engine::SceneObject& object, const std::optional<engine::Sprite>& sprite, bool raycastTarget)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(raycastTarget);
    return image;
}

engine::Image& AddColor(engine::SceneObject& object, const engine::Color& color, bool raycastTarget)
{
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycastTarget);
    return image;
}

engine::Button& CreateRoundButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& spriteName, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size)
{
    engine::SceneObject& object = CreatePlaced(scene, parent, name, anchor, position, size, ROUND_BUTTON_PIVOT);
    // The object and its sprite share the pivot, which puts the face's centre, not the sprite's
    // middle, on `position`. The touch radius grows with the width: 220 units give 106. If the
    // sprite is missing, the button is still made, with an image that was handed no sprite.
    AddImage(object, LoadUiSprite(spriteName, ROUND_BUTTON_PIVOT)).SetTouchRadius(size.x * ROUND_BUTTON_FACE_SHARE);
    return object.AddComponent<engine::Button>();
}

std::vector<ButtonFace> CornerButtonFaces(int screenWidth, int screenHeight, engine::Rect safeArea, float dpi)
{
    // The menus' canvases keep the reference layout whole: one canvas unit is this many pixels.
    const float scale = engine::Canvas::ComputeScaleFactor({float(screenWidth), float(screenHeight)},
        engine::Canvas::REFERENCE_RESOLUTION, engine::ScreenMatchMode::Expand, 0.0f);
    // The face's radius in pixels: 106 units at a scale of 0.5 make 53.
    const float face = ROUND_BUTTON_SIZE.x * ROUND_BUTTON_FACE_SHARE * scale;
    // Half the smallest touch diameter, converted from dp to pixels. With an unknown dpi the two
    // DP_PER_INCH cancel out, so one dp counts as one pixel.
    const float minimum =
        engine::Graphic::MIN_TOUCH_DIAMETER_DP * 0.5f * (dpi > 0.0f ? dpi : engine::Graphic::DP_PER_INCH) /
        engine::Graphic::DP_PER_INCH;
    const float radius = std::max(face, minimum);
    std::vector<ButtonFace> faces;
    // The order is part of the result: top left first, then top right.
    for (const engine::Vector2 anchor : {engine::Vector2{0.0f, 1.0f}, engine::Vector2{1.0f, 1.0f}}) {
        // The offset points into the safe area, with y counted upwards. For the anchor (1, 1) it
        // is (-160, -160) units, so at a scale of 0.5 the centre lies 80 pixels left of and below
        // the corner.
        const engine::Vector2 offset = CornerButtonPosition(anchor) * scale;
        faces.push_back({{safeArea.x + anchor.x * safeArea.width + offset.x,
                             safeArea.y + anchor.y * safeArea.height + offset.y},
            radius});
    }
    return faces;
}

engine::Label& CreateLocalizedLabel(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& key, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, float fontSize,
    const engine::Color& color)
{
    engine::SceneObject& object = CreatePlaced(scene, parent, name, anchor, position, size);
    auto& label = object.AddComponent<engine::Label>();
    label.SetFontSize(fontSize);
    // With wrapping off, a long translation can only shrink, down to half the size asked for: 60
    // goes no lower than 30.
    label.SetMinFontSize(fontSize * 0.5f);
    label.SetBold(true);
    label.SetWrap(false);
    label.SetColor(color);
    object.AddComponent<Kestrune::Internationalization::LocalizedText>(key);
    return label;
}

} // namespace MenuWidgets
