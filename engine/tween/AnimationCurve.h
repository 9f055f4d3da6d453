#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A custom curve through keyframes, cubic Hermite between neighbours using their tangents.
// Before the first key it holds the first value, after the last the last value; no keys give 0.
// Keys are kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    float Evaluate(float time) const;

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: a gentle start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> _keys;
};

} // namespace engine
