#pragma once

#include "game/app/AudioPlayer.h"

#include "engine/audio/Mixer.h"

#include <string>
#include <vector>

namespace gameplay_test {

// The effects started on the mixer since the last call (music left out), in order.
inline std::vector<std::string> TakeEffects(engine::Mixer& mixer)
{
    std::vector<std::string> effects;
    for (const engine::Mixer::PlayRecord& record : mixer.PlayLog()) {
        if (record.Source == AudioPlayer::MUSIC_SOURCE_NAME) continue;
        effects.push_back(record.Clip);
    }
    mixer.ClearPlayLog();
    return effects;
}

// The music tracks started since the last look, in order (the log is left as it is).
inline std::vector<std::string> MusicStarted(const engine::Mixer& mixer)
{
    std::vector<std::string> music;
    for (const engine::Mixer::PlayRecord& record : mixer.PlayLog()) {
        if (record.Source == AudioPlayer::MUSIC_SOURCE_NAME) music.push_back(record.Clip);
    }
    return music;
}

} // namespace gameplay_test
