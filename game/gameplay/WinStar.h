#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <functional>

// The big star of a won game, on the in-game menu's layer: it grows over the finished picture,
// flies to where the restart button appears, landing as the button shows, and fades into it.
// The sparkle bursts are left to the caller (at full size and on landing), so the star knows
// nothing of the board. Screen positions and sizes are pixels from the bottom left.
class WinStar : public engine::Component {
public:
    // Grows the star at `centre` to `grownSize` across, then flies it onto `landing` (drawn as
    // wide as that rectangle) so that it lands `seconds` from now; `onGrown` runs at full size,
    // `onLanded` on landing. A second call starts afresh.
    void Play(engine::Vector2 centre, float grownSize, engine::Rect landing, float seconds,
        std::function<void()> onGrown, std::function<void()> onLanded);
    // Stops it at once and hides it.
    void Hide();
    bool IsShowing() const;

    // Seconds of the growth (the flight takes the rest) and of the fade into the button.
    static constexpr float GROW_TIME = 0.3f;
    static constexpr float FADE_TIME = 0.3f;
    // Width of the grown star as a share of the screen's shorter side.
    static constexpr float GROWN_SHARE = 0.55f;

private:
    void SetAlpha(float alpha);
};
