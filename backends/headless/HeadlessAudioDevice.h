#pragma once

#include "engine/platform/IAudioDevice.h"

#include <cstdint>
#include <vector>

namespace headless {

// A sound device with no speaker: the test (or the frame loop) pumps it, which runs the mixer's
// fill function into a buffer, so playing time advances and the mixed samples can be checked.
class HeadlessAudioDevice final : public engine::IAudioDevice {
public:
    bool Open(int sampleRate, int channels, FillFunction fill) override;
    void Close() override;
    bool IsOpen() const override { return _open; }
    int SampleRate() const override { return _sampleRate; }
    int Channels() const override { return _channels; }
    void Locked(const std::function<void()>& fn) override { fn(); }

    // Runs the fill function for that many frames; the samples land in LastBuffer.
    void Pump(int frames);
    // Pumps the frames that the seconds hold at the device's rate.
    void PumpSeconds(double seconds);

    std::vector<float> LastBuffer;
    std::int64_t FramesPumped = 0;
    // When false, Open fails as it does on a machine without a sound server.
    bool Available = true;

private:
    FillFunction _fill;
    bool _open = false;
    int _sampleRate = 0;
    int _channels = 0;
    double _carry = 0.0;
};

} // namespace headless
