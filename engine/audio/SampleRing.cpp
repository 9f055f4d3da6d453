/*
 * Stores interleaved 16-bit frames in a circular buffer, tracked by two growing frame counts,
 * written and released, whose difference is the fill level. Each side publishes its own count with
 * release order after it is done with the samples, and the other side loads it with acquire before
 * touching them.
 */
#include "engine/audio/SampleRing.h"

#include <algorithm>

namespace engine {

SampleRing::SampleRing(int channels, std::int64_t capacityFrames)
    : _channels(channels), _capacity(std::max<std::int64_t>(1, capacityFrames)),
      _samples(static_cast<std::size_t>(_capacity * channels), 0)
{
}

std::int64_t SampleRing::Free() const
{
    return _capacity - (_written.load(std::memory_order_relaxed) - _released.load(std::memory_order_acquire));
}

void SampleRing::Write(std::span<const std::int16_t> interleaved)
{
    std::int64_t at = _written.load(std::memory_order_relaxed);
    // Input beyond the free room is dropped, not waited for. With capacity 4, frame 5 lands in
    // slot 1, so overrunning would overwrite frames still to be read.
    const auto frames = std::min<std::int64_t>(static_cast<std::int64_t>(interleaved.size()) / _channels, Free());
    for (std::int64_t i = 0; i < frames; ++i, ++at) {
        for (int c = 0; c < _channels; ++c)
            _samples[static_cast<std::size_t>((at % _capacity) * _channels + c)] = interleaved[static_cast<std::size_t>(i * _channels + c)];
    }
    _written.store(at, std::memory_order_release);
}

void SampleRing::WriteSilence(std::int64_t frames)
{
    std::int64_t at = _written.load(std::memory_order_relaxed);
    frames = std::clamp<std::int64_t>(frames, 0, Free());
    for (std::int64_t i = 0; i < frames; ++i, ++at) {
        for (int c = 0; c < _channels; ++c) _samples[static_cast<std::size_t>((at % _capacity) * _channels + c)] = 0;
    }
    _written.store(at, std::memory_order_release);
}

void SampleRing::Release(std::int64_t frame)
{
    const std::int64_t clamped = std::min(frame, _written.load(std::memory_order_acquire));
    // The count never moves back, so a late or repeated smaller frame number changes nothing.
    if (clamped > _released.load(std::memory_order_relaxed)) _released.store(clamped, std::memory_order_release);
}

} // namespace engine
