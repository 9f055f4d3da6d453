#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Label;
class Scene;
class SceneObject;
}

// Small builders shared by the menu screens assembled in code: interface sprites by name, images,
// round buttons and localised labels, placed in canvas units of the 2048x1536 reference canvas.
namespace MenuWidgets {

// Round buttons: a 220-pixel sprite whose round face (with its rim) is centred on the pivot, a
// little above the middle. The face is the touch area.
constexpr engine::Vector2 ROUND_BUTTON_SIZE{220.0f, 220.0f};
constexpr engine::Vector2 ROUND_BUTTON_PIVOT{0.5f, 0.518f};
// The face's radius with its rim as a share of the button's width: 106 of the sprite's 220 pixels.
constexpr float ROUND_BUTTON_FACE_SHARE = 106.0f / 220.0f;
// Distance of a corner button's face centre from the edges of the safe area.
constexpr float CORNER_INSET = 160.0f;

// The anchored position of a corner button's face on the safe area's corner `anchor` (each
// coordinate 0 or 1), the same for every screen that has corner buttons.
constexpr engine::Vector2 CornerButtonPosition(engine::Vector2 anchor)
{
    return {anchor.x < 0.5f ? CORNER_INSET : -CORNER_INSET, anchor.y < 0.5f ? CORNER_INSET : -CORNER_INSET};
}

// Resources/UI/<name> with the given pivot, or none with a warning naming the builder.
std::optional<engine::Sprite> LoadUiSprite(const std::string& name, engine::Vector2 pivot = {0.5f, 0.5f});

// The faces of the two corner buttons (back at the top left, music at the top right) that the
// gallery and the game show at the same spots, in screen pixels from the bottom left, on a
// screen of this size with this safe area and dots per inch (0: unknown): where a touch takes
// the button, the smallest touch size applied.
struct ButtonFace {
    engine::Vector2 Center;
    float Radius = 0.0f;
};
std::vector<ButtonFace> CornerButtonFaces(int screenWidth, int screenHeight, engine::Rect safeArea, float dpi);

// An interface object placed on one anchor point of its parent.
engine::SceneObject& CreatePlaced(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f});
// An interface object filling its parent.
engine::SceneObject& CreateStretched(engine::Scene& scene, engine::SceneObject& parent, const std::string& name);

// An image on the object showing the sprite, aspect kept.
engine::Image& AddImage(engine::SceneObject& object, const std::optional<engine::Sprite>& sprite,
    bool raycastTarget = true);
// A flat coloured image filling the object's rectangle.
engine::Image& AddColor(engine::SceneObject& object, const engine::Color& color, bool raycastTarget);

// A round button showing a UI sprite, its face centred on `position` from `anchor`; only the
// face takes touches.
engine::Button& CreateRoundButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& spriteName, engine::Vector2 anchor, engine::Vector2 position,
    engine::Vector2 size = ROUND_BUTTON_SIZE);

// A label filled from the localisation table by key, shrinking to fit its rectangle.
engine::Label& CreateLocalizedLabel(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& key, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, float fontSize,
    const engine::Color& color);

// Dark outline colour of the interface's texts, matching the art's soft outlines.
constexpr engine::Color TEXT_COLOR{0.16f, 0.22f, 0.42f, 1.0f};

} // namespace MenuWidgets
