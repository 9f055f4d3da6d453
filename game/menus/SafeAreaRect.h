#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

// Keeps the interface rectangle on its own object inside the screen's safe area (the part free
// of notches, rounded corners and system bars) by setting its anchors to the safe area's share
// of the screen; with zero offsets the rectangle covers the safe area exactly. It checks every
// frame and writes only when the safe area or the screen size changed (a turn of the device).
class SafeAreaRect : public engine::Component {
public:
    // The safe area and screen size last applied.
    const engine::Rect& AppliedSafeArea() const { return _safeArea; }
    int AppliedScreenWidth() const { return _screenWidth; }
    int AppliedScreenHeight() const { return _screenHeight; }

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateSafeArea();

    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Rect _safeArea{};
    int _screenWidth = 0;
    int _screenHeight = 0;
};
