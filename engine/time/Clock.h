#pragma once

#include <cstdint>

namespace engine {

// The frame's clock, sampled once per frame. Game time advances by the frame duration times the
// time scale; real time by the unscaled duration. Everything read during a frame sees the same
// values.
class Clock {
public:
    // Takes one sample: the frame lasted realDelta seconds (negative counts as 0).
    void Sample(double realDelta);

    // Game time since start, in seconds.
    double GameTime() const { return _gameTime; }
    // This frame's game-time duration (scaled).
    float DeltaTime() const { return static_cast<float>(_deltaTime); }
    // Real (unscaled) time since start and this frame's real duration.
    double RealTime() const { return _realTime; }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
    // Frames sampled so far; the first frame is 1.
    std::uint64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    // Negative scales count as 0 (paused).
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

    // The rate the frame loop aims for; 0 or less means as fast as the display allows.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }

private:
    double _gameTime = 0.0;
    double _deltaTime = 0.0;
    double _realTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    std::uint64_t _frameCount = 0;
    float _timeScale = 1.0f;
    int _targetFrameRate = 60;
};

} // namespace engine
