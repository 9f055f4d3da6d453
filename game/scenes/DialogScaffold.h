#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class RectTransform;
class Scene;
class SceneObject;
} // namespace engine

// The frame every modal dialog of the menus shares: a dimmed full-screen background that takes
// the taps missing the panel (so they close the dialog), the screen's safe area, and inside it
// the panel picture, larger on phones than on tablets. The dialog's builder adds its own widgets
// to the panel and wires the background button to its view.
namespace DialogScaffold {

// The panel's size: in its sprite's own pixels (children are placed in these), on a phone's
// canvas, and on a tablet's canvas with its offset from the middle.
struct PanelLayout {
    engine::Vector2 Pixels;
    engine::Vector2 SizeOnPhone;
    engine::Vector2 SizeOnTablet;
    engine::Vector2 PositionOnTablet;
};

struct Parts {
    engine::Button* BackgroundButton = nullptr;
    engine::SceneObject* Panel = nullptr;
};

// Builds the dimmed background and the panel under `root`, which fills the screen. The panel
// shows `panelSprite`; it and `pictures`, the others drawn on the panel, are sharpened, as phones
// show them at well under their size.
Parts Build(engine::Scene& scene, engine::SceneObject& root, engine::Color dim, const PanelLayout& layout,
            const std::optional<engine::Sprite>& panelSprite,
            std::initializer_list<std::optional<engine::Sprite>> pictures);

// An interface sprite "UI/<name>" of a dialog, decoded when the dialog waits for its pictures
// as it opens; a missing one is reported under the builder's name `owner`.
std::optional<engine::Sprite> LoadUiSprite(std::string_view owner, const std::string& name);

// Anchors a rectangle to a region of the panel given in panel pixels (y down from its top
// edge), so it follows the panel when it takes its tablet size.
void PlaceInPanel(engine::RectTransform& rect, engine::Vector2 panelPixels, float left, float top, float right,
                  float bottom);

} // namespace DialogScaffold
