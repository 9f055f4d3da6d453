#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Clips the drawing and hit-testing of everything below its object to its rectangle (the
// screen-aligned bounds of it); a scroll view's viewport carries one.
class RectMask : public Component {
};

} // namespace engine
