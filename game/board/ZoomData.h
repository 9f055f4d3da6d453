#pragma once

// The camera zoom pair of one punch: the orthographic size while the child plays (Initial) and
// of the close-up on the whole picture (End).
struct ZoomData {
    float Initial = 0.0f;
    float End = 0.0f;

    constexpr ZoomData(float initial, float end) : Initial(initial), End(end) {}
};
