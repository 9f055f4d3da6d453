/*
 * Checks the game's sound rules on top of the audio player: which track starts when, when a
 * repeated request is ignored, and how effects are played. Each test calls Initialize first and
 * then reads the list of started clips, the music channel's position or the mixer's play log. The
 * manager remembers the last track asked for, and several tests turn on when that memory
 * suppresses a start. Muting is judged by the output buffer as well as by the flag.
 */
#include "game/app/AudioManager.h"

#include "game/app/AudioPlayer.h"
#include "game/app/PersistenceManager.h"

#include "tests/game/app/ShellWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Loudness of a buffer, 0 when it is empty. The tests take a value above 0.01 as heard and one
// below 1e-6 as silence.
float Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

class AudioManagerTest : public ::testing::Test {
protected:
    // Dereferences the channel without a check, so it is for use after Initialize.
    engine::AudioSource& Music() { return *AudioPlayer::MusicSource(); }

    test::ShellWorld audio;
    test::World& world = audio.world;
};

TEST_F(AudioManagerTest, SetUpMakesTenChannelsAndStartsTheTitleTrackLooping)
{
    AudioManager::Initialize();
    EXPECT_EQ(AudioPlayer::EffectSources().size(), 10u);
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_music_title"}));
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_TRUE(Music().Loop());
    EXPECT_FALSE(Music().Mute());
    // It is heard: the mixer's output through the sound device is not silent.
    world.Advance(0.5);
    EXPECT_GT(Rms(world.Audio().LastBuffer), 0.01f);
}

TEST_F(AudioManagerTest, TheStoredMuteIsAppliedOnlyByTheFirstSetUp)
{
    // The mute has to be stored before the first set-up, which is the one that reads it.
    PersistenceManager::Instance().SetMuteMusic(true);
    AudioManager::Initialize();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    EXPECT_TRUE(Music().Mute());
    // Muted, the title track still runs, and the output is silent.
    EXPECT_TRUE(Music().IsPlaying());
    world.Advance(0.5);
    EXPECT_LT(Rms(world.Audio().LastBuffer), 1e-6f);

    // The store now disagrees with the player. The player's mute staying true shows that the
    // second set-up did not read the store again.
    PersistenceManager::Instance().SetMuteMusic(false);
    AudioManager::Initialize();
    EXPECT_TRUE(AudioPlayer::MuteMusic());
    // The title request of the second set-up finds its track playing: no restart.
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_music_title"}));
    // After 0.5 s of play a restart would have put the position back near zero.
    EXPECT_GT(Music().Time(), 0.4f);
}

TEST_F(AudioManagerTest, TheTrackAskedForAgainGoesOnUnlessTheJingleStoppedIt)
{
    AudioManager::Initialize();
    world.Advance(1.0);
    AudioManager::PlayTitleTrackMusic();
    EXPECT_GT(Music().Time(), 0.9f);

    // The second request names the track that is already running, so the list gains one entry and
    // not two.
    AudioManager::PlayMusic("kids_music_game_1", true);
    AudioManager::PlayMusic("kids_music_game_1", true);
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_music_title", "kids_music_game_1"}));

    world.Advance(1.0);
    AudioManager::PlayWinJingle();
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(audio.Started().back(), "kids_comics_win");
    // After the jingle the same name starts again from the beginning.
    AudioManager::PlayMusic("kids_music_game_1", true);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_LT(Music().Time(), 0.05f);
    EXPECT_EQ(audio.Started().back(), "kids_music_game_1");
    AudioManager::PlayMusic("kids_music_game_1", true);
    // The four starts are the title, the game track, the jingle and the game track again; the last
    // request added none.
    EXPECT_EQ(audio.Started().size(), 4u);
}

TEST_F(AudioManagerTest, AMissingTrackIsStillRememberedAsTheLastAsked)
{
    AudioManager::Initialize();
    AudioManager::PlayMusic("no_such_track", true);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "No Audio Clip found with name=no_such_track"));
    // The title track went on playing.
    EXPECT_EQ(Music().Clip()->Name(), "kids_music_title");
    // The missing name is now the last one asked for, so the title counts as a change and starts
    // over although it was still playing.
    AudioManager::PlayTitleTrackMusic();
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_music_title", "kids_music_title"}));
}

TEST_F(AudioManagerTest, GameMusicIsOneOfTheTwoTracksAndBothComeUp)
{
    AudioManager::Initialize();
    std::vector<std::string> picked;
    for (int i = 0; i < 20; ++i) {
        // Going back to the title makes every random pick a change of track. With even odds,
        // twenty picks would all be the same track about once in 524,288 runs.
        AudioManager::PlayTitleTrackMusic();
        AudioManager::PlayRandomGameMusic();
        picked.push_back(Music().Clip()->Name());
        EXPECT_TRUE(Music().Loop());
    }
    for (const std::string& name : picked) EXPECT_TRUE(name == "kids_music_game_1" || name == "kids_music_game_2");
    EXPECT_NE(std::count(picked.begin(), picked.end(), "kids_music_game_1"), 0);
    EXPECT_NE(std::count(picked.begin(), picked.end(), "kids_music_game_2"), 0);
}

TEST_F(AudioManagerTest, EffectsOfTheRosterPlayOnceAtFullVolumeWithoutLoop)
{
    AudioManager::Initialize();
    // Drops the title's start from the log, so the two effects are its only records.
    audio.Mixer().ClearPlayLog();
    AudioManager::PlayClick();
    AudioManager::PlayCloseView();
    // A reference, not a copy: log.back() at the end of the test sees the click played after the
    // mute.
    const auto& log = audio.Mixer().PlayLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Clip, "kids_ok");
    EXPECT_EQ(log[1].Clip, "kids_cancel");
    for (const engine::Mixer::PlayRecord& record : log) {
        EXPECT_FLOAT_EQ(record.Volume, 1.0f);
        EXPECT_FLOAT_EQ(record.Pitch, 1.0f);
        EXPECT_FALSE(record.Loop);
        EXPECT_DOUBLE_EQ(record.Delay, 0.0);
        // rfind from position 0 can match only at the start, so this checks the prefix of the
        // channel's name.
        EXPECT_EQ(record.Source.rfind("AudioSource_", 0), 0u) << record.Source;
    }
    // With the music muted the click is still heard.
    AudioPlayer::SetMuteMusic(true);
    AudioManager::PlayClick();
    EXPECT_FALSE(log.back().Muted);
}

} // namespace
