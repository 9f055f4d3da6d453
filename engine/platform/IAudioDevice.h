#pragma once

#include <functional>

namespace engine {

// The sound output. The mixer hands in a fill function that writes interleaved float samples;
// the device calls it from its own thread (or, headless, when pumped).
class IAudioDevice {
public:
    using FillFunction = std::function<void(float* interleaved, int frames, int channels)>;

    virtual ~IAudioDevice() = default;

    // False when no device could be opened; the game then goes on silently.
    virtual bool Open(int sampleRate, int channels, FillFunction fill) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Runs fn while the device is not calling the fill function (guards shared mixer state).
    virtual void Locked(const std::function<void()>& fn) = 0;
};

} // namespace engine
