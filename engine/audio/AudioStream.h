#pragma once

#include "engine/audio/Resampler.h"
#include "engine/audio/SampleRing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioDecoder;

// A streamed clip being played: its file is decoded and resampled a block at a time into a small
// ring, which the mixer reads from the sound device's callback. Filling is the writer's side and
// runs on the engine's work queue (a worker thread, or the start of a frame where there are no
// threads), one fill at a time; the callback only reads what is ready, so it never waits.
//
// Each pass through the clip gives exactly the clip's Frames() at the mixer's rate, the same
// samples the clip would have if it were decoded whole, and a looping clip's passes follow one
// another in the ring. Damaged data, or a file that ends before its stated length, is reported
// once through Failure() and plays as silence from there on, so time is kept as for a sound
// file that is whole.
class AudioStream {
public:
    // Frames the ring holds at the mixer's rate: a second, so a long job ahead on the work queue
    // or a slow frame does not leave the device waiting.
    static constexpr double RING_SECONDS = 1.0;
    // A fill is due once this share of the ring is free.
    static constexpr double REFILL_SHARE = 0.25;

    AudioStream(std::shared_ptr<const AudioClip> clip, bool loop, double ringSeconds = RING_SECONDS);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    const AudioClip& Clip() const { return *_clip; }
    SampleRing& Ring() { return _ring; }

    // Whether another pass follows the one playing (the voice's loop flag, which may change).
    void SetLoop(bool loop) { _loop.store(loop, std::memory_order_relaxed); }

    // Writer: fills the ring with up to `maxFrames` more frames (less when the ring is full or the
    // last pass has been written).
    void Fill(std::int64_t maxFrames);
    // Whether a fill would write anything worth a job now.
    bool FillDue() const;

    // A fill job is queued or running (set by the one who submits it, cleared when it ends).
    std::atomic<bool> Filling{false};

    // Why the stream went silent, once there is a reason; read only while no fill runs.
    const std::optional<std::string>& Failure() const { return _failure; }

private:
    // Starts the next pass: decoder back at the first frame, a fresh resampler.
    bool StartPass();
    void Fail(std::string why);

    std::shared_ptr<const AudioClip> _clip;
    SampleRing _ring;
    std::unique_ptr<AudioDecoder> _decoder;
    std::optional<Resampler> _resampler;
    std::atomic<bool> _loop;
    // Passes begun, and the frames of the current one written and in all.
    std::int64_t _passes = 0;
    std::int64_t _passWritten = 0;
    std::int64_t _passFrames = 0;
    std::optional<std::string> _failure;
    std::vector<float> _decoded;
    std::vector<float> _resampled;
    std::vector<std::int16_t> _held;
};

} // namespace engine
