#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// Gives the interface rectangle on its own object another anchored position and size on
// tablets, decided once when the component is created: the scene's values are the phone layout.
// A display whose shorter side is below PHONE_MAX_INCHES is a phone.
class AdjustView : public engine::Component {
public:
    static constexpr float PHONE_MAX_INCHES = 3.0f;

    AdjustView() = default;
    AdjustView(engine::Vector2 sizeOnTablet, engine::Vector2 positionOnTablet)
        : _sizeOnTablet(sizeOnTablet), _positionOnTablet(positionOnTablet)
    {
    }

    // True when the display's shorter side is below PHONE_MAX_INCHES.
    static bool IsPhone();

    // The rectangle's size relative to its anchors and its anchored position on a tablet.
    engine::Vector2 _sizeOnTablet{};
    engine::Vector2 _positionOnTablet{};

protected:
    void Awake() override;
};
