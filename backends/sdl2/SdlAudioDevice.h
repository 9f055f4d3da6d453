#pragma once

#include "engine/platform/IAudioDevice.h"

#include <cstdint>

namespace sdl {

// SDL's sound output: float32 at the mixer's rate and channel count, pulled by SDL's audio
// thread through the mixer's fill function. SDL converts to whatever the hardware wants, so
// the mixer always sees the format it asked for. Open fails (and the game goes on silently)
// where there is no sound server.
class SdlAudioDevice final : public engine::IAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(int sampleRate, int channels, FillFunction fill) override;
    void Close() override;
    bool IsOpen() const override { return _device != 0; }
    int SampleRate() const override { return _sampleRate; }
    int Channels() const override { return _channels; }
    void Locked(const std::function<void()>& fn) override;

    // Frames in each callback; small enough that a tap is heard within a couple of frames.
    static constexpr int BUFFER_FRAMES = 1024;

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;
    bool _subsystem = false;
    int _sampleRate = 0;
    int _channels = 0;
    FillFunction _fill;
};

} // namespace sdl
