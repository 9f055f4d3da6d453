/*
 * Chooses a decoder by asking WAV first, then Vorbis; bytes that one recognises but cannot open
 * are not offered to the other.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

std::unique_ptr<AudioDecoder> AudioDecoder::Open(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (WavDecoder::Recognises(bytes)) return WavDecoder::Open(bytes, error);
    if (VorbisDecoder::Recognises(bytes)) return VorbisDecoder::Open(bytes, error);
    error = "neither WAV nor Ogg Vorbis";
    return nullptr;
}

} // namespace engine
