#include "backends/headless/HeadlessAudioDevice.h"

#include <cmath>

namespace headless {

bool HeadlessAudioDevice::Open(int sampleRate, int channels, FillFunction fill)
{
    if (!Available || sampleRate <= 0 || channels <= 0) return false;
    _sampleRate = sampleRate;
    _channels = channels;
    _fill = std::move(fill);
    _open = true;
    return true;
}

void HeadlessAudioDevice::Close()
{
    _open = false;
    _fill = nullptr;
}

void HeadlessAudioDevice::Pump(int frames)
{
    if (!_open || frames <= 0) return;
    LastBuffer.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(_channels), 0.0f);
    if (_fill) _fill(LastBuffer.data(), frames, _channels);
    FramesPumped += frames;
}

void HeadlessAudioDevice::PumpSeconds(double seconds)
{
    if (!_open || !(seconds > 0.0)) return;
    // Whole frames only; the fraction left over joins the next pump so no time is lost.
    const double exact = seconds * _sampleRate + _carry;
    // Within a millionth of a frame counts as whole: 1/60 s of 44.1 kHz is 735 frames, not 734.
    const double whole = std::floor(exact + 1e-6);
    _carry = exact - whole;
    Pump(static_cast<int>(whole));
}

} // namespace headless
