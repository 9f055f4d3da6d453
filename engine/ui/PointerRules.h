#pragma once

namespace engine {

// Distances of the pointer rules, in canvas units (turned into pixels by the canvas scale), set
// for small hands: a tap may slide this far and still click, and a drag begins only beyond it.
struct PointerRules {
    static constexpr float CLICK_SLIDE_TOLERANCE = 40.0f;
    static constexpr float DRAG_THRESHOLD = 40.0f;
};

} // namespace engine
