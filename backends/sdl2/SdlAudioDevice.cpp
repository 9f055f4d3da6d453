/*
 * Plays sound by letting SDL's audio thread pull samples through a fill function given to Open.
 * Open starts the audio subsystem, opens a device and unpauses it, and undoes the earlier steps if
 * a later one fails. Close reverses this and may be called repeatedly. State that the callback
 * also uses should be changed inside Locked.
 */
#include "backends/sdl2/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace sdl {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(int sampleRate, int channels, FillFunction fill)
{
    // Reopening replaces the old device, and even a call with bad arguments closes it.
    Close();
    if (sampleRate <= 0 || channels <= 0 || channels > 8 || !fill) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("SdlAudioDevice: no sound system: ") + SDL_GetError());
        return false;
    }
    _subsystem = true;
    _fill = std::move(fill);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts, so the mix is made in exactly the format asked for.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        engine::Log::Warning(std::string("SdlAudioDevice: cannot open a sound device: ") + SDL_GetError());
        _fill = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return false;
    }
    // SDL opens devices paused, so the callback cannot read _channels before it is set here.
    _sampleRate = sampleRate;
    _channels = channels;
    engine::Log::Info(std::string("SdlAudioDevice: playing through ") + SDL_GetCurrentAudioDriver() + " at "
                      + std::to_string(sampleRate) + " Hz");
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Close()
{
    if (_device != 0) {
        // SDL_CloseAudioDevice waits for a running callback to return.
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    // Dropped only after the device is closed, since the callback calls it from another thread.
    _fill = nullptr;
    if (_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
    }
}

// Holding the device lock keeps the callback from running during fn. With no device there is no
// callback to exclude, so fn runs directly.
void SdlAudioDevice::Locked(const std::function<void()>& fn)
{
    if (_device == 0) {
        fn();
        return;
    }
    SDL_LockAudioDevice(_device);
    fn();
    SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    // Bytes for one sample of every channel: stereo gives 8, so 8192 bytes ask the fill function
    // for 1024 frames.
    const int frameBytes = static_cast<int>(sizeof(float)) * device->_channels;
    if (!device->_fill || frameBytes <= 0) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    device->_fill(reinterpret_cast<float*>(stream), bytes / frameBytes, device->_channels);
}

} // namespace sdl
