#pragma once

#include <string>

// The game's sound roster over AudioPlayer: which effect or track plays on which occasion, and
// the rule that asking for the track that already plays does not restart it (after the win
// jingle, which stops the music, the next request always plays).
class AudioManager {
public:
    static constexpr const char* AUDIO_PATH = "Audio";
    static constexpr int AUDIO_SOURCES = 10;

    static constexpr const char* TITLE_TRACK = "kids_music_title";
    static constexpr const char* GAME_TRACK_1 = "kids_music_game_1";
    static constexpr const char* GAME_TRACK_2 = "kids_music_game_2";
    static constexpr const char* CLICK = "kids_ok";
    static constexpr const char* CLOSE_VIEW = "kids_cancel";
    static constexpr const char* WIN_JINGLE = "kids_comics_win";
    static constexpr const char* WIN_STAR = "kids_win_star";

    // Sets the player up (the first time also applies the stored music mute), then asks for the
    // title track.
    static void Initialize();
    // Starts decoding the game's sounds in the background, for Initialize to take.
    static void PreloadSounds();
    static void PlayTitleTrackMusic();
    // One of the two game tracks, with equal chance.
    static void PlayRandomGameMusic();
    // Plays the track unless it is the one asked for last and no restart is due.
    static void PlayMusic(const std::string& clipName, bool loop);
    static void PlayWinJingle();
    // The big star of a won game setting off for the restart button.
    static void PlayWinStar();
    static void PlayCloseView();
    static void PlayClick();

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    static void PlayEffect(const char* clipName);

    static inline bool _restartMusic = true;
    static inline std::string _lastMusicClip;
};
