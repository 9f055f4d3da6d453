#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// Moves the gallery's pointing hand to and fro along the row while it is shown, the way a finger
// drags the row, so the hint reads as "slide me" without words. It starts from its placed
// position each time it is shown and leaves it there when hidden.
class ScrollHintHand : public engine::Component {
public:
    // Canvas units the fingertip travels towards the start of the row, and seconds per stroke.
    static constexpr float TRAVEL = 220.0f;
    static constexpr float STROKE_TIME = 1.4f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Vector2 _restPosition{};
    float _time = 0.0f;
    bool _hasRest = false;
};
