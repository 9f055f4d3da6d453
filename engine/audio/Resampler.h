#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Converts a sound of a known number of frames from one rate to another a block at a time, so a
// whole clip and a stream decoded as it plays come out the same, sample for sample. Cubic
// (Catmull-Rom) interpolation over four neighbouring frames keeps the highs of sounds made at a
// nearby rate (44.1 kHz to 48 kHz) that a straight line would dull, and reproduces a straight
// line exactly; beyond either end the first or last frame stands in.
class Resampler {
public:
    Resampler(int channels, int fromRate, int toRate, std::int64_t inFrames);

    // Frames the whole sound has at the new rate (at least one when there is any input).
    std::int64_t OutFrames() const { return _outFrames; }
    std::int64_t InFrames() const { return _inFrames; }
    // Input frames taken so far, and output frames given.
    std::int64_t Pushed() const { return _pushed; }
    std::int64_t Pulled() const { return _pulled; }

    // Takes the next input frames (interleaved; whole frames, at most up to InFrames in all).
    void Push(std::span<const float> interleaved);
    // Writes as many of the next output frames as the input so far allows, up to what fits;
    // gives the frames written.
    std::size_t Pull(std::span<float> interleaved);

private:
    float In(std::int64_t frame, int channel) const;

    int _channels;
    double _step;
    std::int64_t _inFrames;
    std::int64_t _outFrames;
    std::int64_t _pushed = 0;
    std::int64_t _pulled = 0;
    // Input frames from _windowStart on, the ones later outputs can still need.
    std::vector<float> _window;
    std::int64_t _windowStart = 0;
};

} // namespace engine
