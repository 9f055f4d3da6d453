#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A fixed ring of 16-bit frames between one writer (the decoding job) and one reader (the sound
// device's callback), with no lock: each side only moves its own index, and the other sees the
// move once the frames behind it are complete. Frames are numbered from the start of the stream,
// so the reader asks for a frame by its number and learns whether it has been written yet.
class SampleRing {
public:
    SampleRing(int channels, std::int64_t capacityFrames);

    int Channels() const { return _channels; }
    std::int64_t Capacity() const { return _capacity; }

    // Writer: room for this many more frames.
    std::int64_t Free() const;
    // Writer: appends whole frames (at most Free() of them).
    void Write(std::span<const std::int16_t> interleaved);
    // Writer: appends that many silent frames (at most Free()).
    void WriteSilence(std::int64_t frames);

    // Reader: frames numbered below this have been written (read it once per block).
    std::int64_t Written() const { return _written.load(std::memory_order_acquire); }
    // Reader: a sample of a written frame not yet released.
    std::int16_t At(std::int64_t frame, int channel) const
    {
        return _samples[static_cast<std::size_t>((frame % _capacity) * _channels + channel)];
    }
    // Reader: frames numbered below this are needed no more (never beyond Written()).
    void Release(std::int64_t frame);
    std::int64_t Released() const { return _released.load(std::memory_order_acquire); }

private:
    int _channels;
    std::int64_t _capacity;
    std::vector<std::int16_t> _samples;
    std::atomic<std::int64_t> _written{0};
    std::atomic<std::int64_t> _released{0};
};

} // namespace engine
