#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/text/TextLayout.h"

#include <string_view>

namespace engine {
class Button;
class Label;
class RectTransform;
class Scene;
class SceneObject;
} // namespace engine
class ParentalGate;

// The panel every grown-ups' dialog shares (the privacy policy, the own photos): over a dimmed
// screen, the panel with its heading in the header band, the back button at the top left of the
// body, and on the right the hold gate with its ring of progress dots and the grown-ups'
// instruction beneath it. The body's left part is left to the dialog. Every text through
// LocalizedText.
namespace GrownUpPanel {

// The panel sprite's own size: children are placed in its pixels (y down from its top edge).
inline constexpr engine::Vector2 PIXELS{1400.0f, 1000.0f};
// Texts are sized for the phone's larger panel; on a tablet's the labels shrink to fit.
inline constexpr float PHONE_SCALE = 1820.0f / 1400.0f;
inline const engine::Color BODY_TEXT{0.13f, 0.25f, 0.28f, 1.0f};

struct Parts {
    engine::SceneObject* Root = nullptr;
    engine::SceneObject* Panel = nullptr;
    engine::Button* BackButton = nullptr;
    engine::Button* BackgroundButton = nullptr;
    ParentalGate* Gate = nullptr;
    engine::SceneObject* GateInstruction = nullptr;
};

// Builds the dialog under `parent` as an object named `name` filling it.
Parts Build(engine::Scene& scene, engine::SceneObject& parent, std::string_view name, std::string_view titleKey,
            std::string_view instructionKey);

// Anchors a rectangle to a region of the panel given in panel pixels.
void PlaceInPanel(engine::RectTransform& rect, float left, float top, float right, float bottom);

// A label whose text is the localisation key's, at a size given for the phone's panel.
engine::Label& AddLocalizedLabel(engine::SceneObject& object, std::string_view key, float fontSize,
                                 engine::Color color, bool bold, engine::TextAlignment alignment);

} // namespace GrownUpPanel
