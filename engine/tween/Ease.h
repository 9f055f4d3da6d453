#pragma once

namespace engine {

// Easing curves: each maps progress 0..1 to eased progress with f(0) = 0 and f(1) = 1.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    // The curve of every tween that names none.
    Default = Linear,
};

float Evaluate(Ease ease, float t);

} // namespace engine
