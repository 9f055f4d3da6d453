/*
 * Checks the audio player itself: one music channel, a fixed pool of effect channels, clip lookup
 * by name and the random music rotation. The fixture sets up ten channels from the Audio folder,
 * after which tests play clips and read channels, log and mixer. Channel choice depends on which
 * clips have ended, so clip lengths and advanced time decide many expected indexes. The player is
 * reached through static calls, and the last tests build their own worlds to cover an empty
 * folder, preloading and calls made before set-up.
 */
#include "game/app/AudioPlayer.h"

#include "tests/game/app/ShellWorld.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logged when no channel is free and a playing one has to be taken over.
constexpr const char* STEAL_WARNING = "AudioPlayer: All AudioSources are playing, using AudioSource with shortest clip!";

// Counts matching entries over the whole log. Tests that do not reset the log compare the count
// before and after a step.
std::size_t CountLog(engine::LogLevel level, const std::string& text)
{
    std::size_t count = 0;
    for (const engine::LogEntry& entry : engine::Log::Entries()) {
        if (entry.Level == level && entry.Text.find(text) != std::string::npos) ++count;
    }
    return count;
}

// Position of a channel in the pool, or -1 for a pointer that is not in it, such as the null of a
// dropped request.
int IndexOf(engine::AudioSource* source)
{
    const std::vector<engine::AudioSource*> pool = AudioPlayer::EffectSources();
    auto it = std::find(pool.begin(), pool.end(), source);
    return it == pool.end() ? -1 : static_cast<int>(it - pool.begin());
}

class AudioPlayerTest : public ::testing::Test {
protected:
    // The fatal assertion stands in SetUp because googletest then skips the test body, which could
    // not run without a player.
    void SetUp() override { ASSERT_TRUE(AudioPlayer::Initialize("Audio", 10)); }
    // Plays an effect once, without loop, at full volume and normal pitch, so that a test only
    // states what matters to it.
    engine::AudioSource* Play(const std::string& name, float delay = 0.0f)
    {
        return AudioPlayer::PlaySound(name, false, delay, 1.0f, 1.0f);
    }

    test::ShellWorld audio;
    test::World& world = audio.world;
};

TEST_F(AudioPlayerTest, SetUpMakesOneKeptRootWithTheMusicChannelAndTheNamedPool)
{
    AudioPlayer* player = AudioPlayer::Instance();
    ASSERT_NE(player, nullptr);
    engine::SceneObject& root = player->Owner();
    EXPECT_EQ(root.Name(), "AudioPlayer");
    EXPECT_TRUE(root.IsPersistent());
    // Ten effect channels and the music channel, which comes first among the children.
    ASSERT_EQ(root.Children().size(), 11u);
    EXPECT_EQ(root.Children()[0]->Name(), "AudioSource_Music");
    EXPECT_EQ(root.Children()[0]->GetComponent<engine::AudioSource>(), AudioPlayer::MusicSource());
    const std::vector<engine::AudioSource*> pool = AudioPlayer::EffectSources();
    ASSERT_EQ(pool.size(), 10u);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        EXPECT_EQ(pool[i]->Owner().Name(), "AudioSource_" + std::to_string(i));
        EXPECT_EQ(pool[i]->Owner().Parent(), &root);
        // A channel that played by itself on waking would already be busy when the first sound
        // looks for a free one.
        EXPECT_FALSE(pool[i]->PlayOnAwake());
        EXPECT_FALSE(pool[i]->Mute());
    }
    // Every clip of the folder is there under its asset name.
    for (const char* name : {"kids_ok", "kids_cancel", "kids_drag", "kids_drop", "kids_snap", "kids_start",
             "kids_comics_win", "kids_win_star", "kids_music_title", "kids_music_game_1", "kids_music_game_2"}) {
        EXPECT_NE(AudioPlayer::GetAudioClipByName(name), nullptr) << name;
    }
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(AudioPlayerTest, ASecondSetUpDoesNothingAndTheChannelsSurviveASceneLoad)
{
    AudioPlayer* player = AudioPlayer::Instance();
    // The false result tells that nothing was set up. The unchanged pool size shows the 3 was
    // ignored, and the absence of a warning that the folder was not searched either.
    EXPECT_FALSE(AudioPlayer::Initialize("Elsewhere", 3));
    EXPECT_EQ(AudioPlayer::Instance(), player);
    EXPECT_EQ(AudioPlayer::EffectSources().size(), 10u);
    EXPECT_FALSE(world.LogContains(engine::LogLevel::Warning, "Elsewhere"));

    // The other scene is empty, so a player found after the load can only be the one kept from
    // before.
    world.Scenes().RegisterScene("Other", [](engine::Scene&) {});
    world.Scenes().LoadScene("Other");
    world.Step();
    EXPECT_EQ(AudioPlayer::Instance(), player);
    EXPECT_NE(Play("kids_ok"), nullptr);
}

TEST_F(AudioPlayerTest, LookupIsExactAndWarnsForAMissingName)
{
    const auto clip = AudioPlayer::GetAudioClipByName("kids_ok");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.62f, 0.02f);
    // The names differ from the real one by case, by extension and by folder prefix, and none of
    // them may match.
    for (const char* name : {"KIDS_OK", "kids_ok.ogg", "Audio/kids_ok", ""}) {
        SCOPED_TRACE(name);
        // Clearing the log for each name keeps a warning from an earlier round from satisfying
        // this one.
        engine::Log::Reset();
        EXPECT_EQ(AudioPlayer::GetAudioClipByName(name), nullptr);
        EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning,
            std::string("AudioPlayer GetAudioClipByName(): No Audio Clip found with name=") + name));
        // A sound request for it is dropped and leaves every channel as it was.
        EXPECT_EQ(Play(name), nullptr);
        EXPECT_EQ(audio.Mixer().PlayingCount(), 0);
    }
}

// When all ten channels are busy, the one whose clip is shortest in total length is taken,
// whatever its remaining time. Equal lengths go to the lowest index. In the third case channel 2
// holds 0.49 s and channels 4 and 7 hold 0.48 s, so 4 is chosen.
TEST_F(AudioPlayerTest, AFullPoolGivesTheNewSoundTheChannelWithTheShortestClip)
{
    struct Case {
        const char* name;
        std::vector<std::string> playing; // the ten channels' clips, by index
        int expected;
    };
    const std::string L = "kids_start";   // 1.88 s
    const std::string S = "kids_drop";    // 0.48 s
    const std::string M = "kids_drag";    // 0.49 s
    const std::vector<Case> cases = {
        {"all equal: the lowest index", {L, L, L, L, L, L, L, L, L, L}, 0},
        {"one shortest", {L, L, L, M, L, L, L, L, L, L}, 3},
        {"shortest twice: the first", {L, L, M, L, S, L, L, S, L, L}, 4},
        {"shortest last", {L, L, L, L, L, L, L, L, M, S}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an idle pool, otherwise the fill would not begin at channel 0.
        AudioPlayer::StopAllSounds();
        // Free channels are handed out from the lowest index, so the i-th sound lands on channel
        // i. No time passes while filling, so none of them ends early.
        for (std::size_t i = 0; i < c.playing.size(); ++i) EXPECT_EQ(IndexOf(Play(c.playing[i])), static_cast<int>(i));
        // The log keeps the warnings of earlier cases, so only the increase is compared.
        const std::size_t warnings = CountLog(engine::LogLevel::Warning, STEAL_WARNING);
        engine::AudioSource* stolen = Play("kids_ok");
        EXPECT_EQ(IndexOf(stolen), c.expected);
        EXPECT_EQ(stolen->Clip()->Name(), "kids_ok");
        EXPECT_TRUE(stolen->IsPlaying());
        // Once for the request.
        EXPECT_EQ(CountLog(engine::LogLevel::Warning, STEAL_WARNING), warnings + 1);
    }
}

TEST_F(AudioPlayerTest, AnEndedChannelIsReusedBeforeAnyLaterOne)
{
    EXPECT_EQ(IndexOf(Play("kids_drop")), 0);
    EXPECT_EQ(IndexOf(Play("kids_start")), 1);
    EXPECT_EQ(IndexOf(Play("kids_drop")), 2);
    // After 0.6 s the 0.48 s clips on channels 0 and 2 have ended, while the 1.88 s clip on
    // channel 1 still plays. The next three sounds therefore get 0, 2 and 3.
    world.Advance(0.6);
    EXPECT_FALSE(AudioPlayer::EffectSources()[0]->IsPlaying());
    EXPECT_TRUE(AudioPlayer::EffectSources()[1]->IsPlaying());
    // A short burst starts from channel 0 again.
    EXPECT_EQ(IndexOf(Play("kids_ok")), 0);
    EXPECT_EQ(IndexOf(Play("kids_ok")), 2);
    EXPECT_EQ(IndexOf(Play("kids_ok")), 3);
    EXPECT_FALSE(world.LogContains(engine::LogLevel::Warning, STEAL_WARNING));
}

TEST_F(AudioPlayerTest, PlaySoundAppliesVolumeLoopAndPitchAndKeepsThePoolsMute)
{
    AudioPlayer::SetVolumeSounds(0.5f);
    AudioPlayer::SetMuteSounds(true);
    for (engine::AudioSource* source : AudioPlayer::EffectSources()) EXPECT_TRUE(source->Mute());
    engine::AudioSource* source = AudioPlayer::PlaySound("kids_snap", true, 0.0f, 0.8f, 1.5f);
    ASSERT_NE(source, nullptr);
    // The channel's volume is the product of the effects' volume and the sound's own: 0.5 * 0.8 =
    // 0.4.
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_TRUE(source->Mute());
    // A muted effect still plays, silently.
    EXPECT_TRUE(source->IsPlaying());
    // The effects' volume counts for sounds started afterwards only.
    AudioPlayer::SetVolumeSounds(1.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    // Unlike the volume, the mute reaches channels that are already playing, in both directions.
    AudioPlayer::SetMuteSounds(false);
    EXPECT_FALSE(source->Mute());
    // Music is not an effect.
    EXPECT_FALSE(AudioPlayer::MusicSource()->Mute());
}

// A negative delay is treated as none: -1 is logged as 0 and the clip starts at once.
TEST_F(AudioPlayerTest, ADelayStartsTheEffectThatMuchLater)
{
    struct Case {
        float delay;
        double expectedDelay;
    };
    for (const Case& c : {Case{0.5f, 0.5}, Case{0.0f, 0.0}, Case{-1.0f, 0.0}}) {
        SCOPED_TRACE(c.delay);
        audio.Mixer().ClearPlayLog();
        // Stops the sound of the previous case, so it does not run on into this one.
        AudioPlayer::StopAllSounds();
        engine::AudioSource* source = Play("kids_start", c.delay);
        ASSERT_EQ(audio.Mixer().PlayLog().size(), 1u);
        EXPECT_DOUBLE_EQ(audio.Mixer().PlayLog().back().Delay, c.expectedDelay);
        // At 0.4 s a delay of 0.5 s is still pending and the position stays 0. The further 0.2 s
        // brings the total to 0.6 s, past the delay.
        world.Advance(0.4);
        if (c.expectedDelay > 0.0) EXPECT_FLOAT_EQ(source->Time(), 0.0f);
        else EXPECT_GT(source->Time(), 0.3f);
        world.Advance(0.2);
        EXPECT_GT(source->Time(), 0.0f);
    }
}

TEST_F(AudioPlayerTest, StopAllSoundsLeavesTheMusicAlone)
{
    // Music and effects play together here, so each stop call can be seen to affect only its own
    // side.
    AudioPlayer::PlayMusic("kids_music_title", true);
    Play("kids_start");
    Play("kids_snap");
    AudioPlayer::StopAllSounds();
    for (engine::AudioSource* source : AudioPlayer::EffectSources()) EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioPlayer::MusicSource()->IsPlaying());
    AudioPlayer::StopMusic();
    EXPECT_FALSE(AudioPlayer::MusicSource()->IsPlaying());
}

TEST_F(AudioPlayerTest, MusicPlaysFromTheStartAndAMissingTrackLeavesItAlone)
{
    engine::AudioSource* music = AudioPlayer::PlayMusic("kids_music_game_1", true);
    ASSERT_EQ(music, AudioPlayer::MusicSource());
    EXPECT_TRUE(music->Loop());
    world.Advance(1.0);
    // The request asks for no loop, yet the loop stays on: a missing clip is refused before any
    // setting of the channel is touched.
    EXPECT_EQ(AudioPlayer::PlayMusic("no_such_track", false), nullptr);
    EXPECT_EQ(music->Clip()->Name(), "kids_music_game_1");
    EXPECT_TRUE(music->Loop());
    EXPECT_GT(music->Time(), 0.9f);
    // Handing over a clip object instead of a name follows the same rule, and a null clip leaves
    // the music running.
    EXPECT_EQ(AudioPlayer::PlayMusic(std::shared_ptr<engine::AudioClip>(), true), nullptr);
    EXPECT_TRUE(music->IsPlaying());
    // The same track asked for again starts over.
    AudioPlayer::PlayMusic("kids_music_game_1", false);
    EXPECT_LT(music->Time(), 0.1f);
    EXPECT_FALSE(music->Loop());
}

TEST_F(AudioPlayerTest, MutedMusicStillRunsAndIsHeardFromWhereItIsOnceUnmuted)
{
    AudioPlayer::SetMuteMusic(true);
    engine::AudioSource* music = AudioPlayer::PlayMusic("kids_music_title", true);
    EXPECT_TRUE(music->Mute());
    EXPECT_TRUE(music->IsPlaying());
    // Muting does not pause: the position has moved on by two seconds when the sound comes back.
    world.Advance(2.0);
    AudioPlayer::SetMuteMusic(false);
    EXPECT_FALSE(music->Mute());
    EXPECT_GT(music->Time(), 1.9f);
    // The music volume acts at once on the running track and is kept when the next track starts.
    AudioPlayer::SetVolumeMusic(0.25f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    AudioPlayer::PlayMusic("kids_music_game_2", true);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
}

TEST_F(AudioPlayerTest, PlayRandomSoundPlaysOneOfTheNames)
{
    const std::vector<std::string> names = {"kids_drag", "kids_drop"};
    for (int i = 0; i < 5; ++i) AudioPlayer::PlayRandomSound(names);
    const std::vector<std::string> started = audio.Started();
    ASSERT_EQ(started.size(), 5u);
    for (const std::string& name : started) EXPECT_TRUE(name == "kids_drag" || name == "kids_drop") << name;
    // An empty list starts nothing, so the count stays at five.
    AudioPlayer::PlayRandomSound({});
    EXPECT_EQ(audio.Started().size(), 5u);
}

// Adds nothing to the set-up; it only groups the rotation tests under a name of their own.
class MusicRotationTest : public AudioPlayerTest {};

// The rotation redraws when it hits the track it played last, but only up to ten draws, since a
// list of one track would otherwise never let it finish. The test counts the draws through the
// random generator's state.
TEST_F(MusicRotationTest, AOneTrackListPlaysItEveryTimeAfterTenEqualDraws)
{
    engine::Random::Seed(7);
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"kids_ok"});
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"kids_ok"});
    // The next number of the sequence serves as a fingerprint of how many draws came before it.
    const int after = engine::Random::Range(0, 1000000);
    // One draw for the first call, ten for the second.
    engine::Random::Seed(7);
    // From the same seed, 1 + 10 = 11 draws must lead to the same next number. One draw more or
    // less would shift the sequence.
    for (int i = 0; i < 11; ++i) engine::Random::Range(0, 1);
    EXPECT_EQ(after, engine::Random::Range(0, 1000000));
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_ok", "kids_ok"}));
    EXPECT_FALSE(AudioPlayer::MusicSource()->Loop());
}

TEST_F(MusicRotationTest, ANewTrackFollowsWheneverTheMusicFallsSilentNeverTheSameTwiceRunning)
{
    const std::vector<std::string> list = {"kids_drop", "kids_drag", "kids_ok"};
    AudioPlayer::PlayRandomlyMusicClips(list);
    // The longest clip lasts 0.62 s, so six seconds have room for at least nine clips; asking for
    // eight leaves slack for the frames between them.
    world.Advance(6.0);
    const std::vector<std::string> started = audio.Started();
    ASSERT_GE(started.size(), 8u);
    for (std::size_t i = 1; i < started.size(); ++i) EXPECT_NE(started[i], started[i - 1]) << i;
    // StopMusic does not end the watch: it moves on in the next frame.
    const std::size_t before = audio.Started().size();
    // The rotation watches for silence and not for its cause, so a stop by hand looks to it like a
    // track that ended.
    AudioPlayer::StopMusic();
    world.Step();
    EXPECT_EQ(audio.Started().size(), before + 1);
    EXPECT_TRUE(AudioPlayer::MusicSource()->IsPlaying());
}

TEST_F(MusicRotationTest, ANewRotationReplacesTheRunningWatch)
{
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"kids_drop"});
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"kids_start"});
    // The second track lasts 1.88 s. At one second it must still be running alone, and at two
    // seconds the one-track list has started it again.
    world.Advance(1.0);
    // Only the second list's watch runs: nothing replaced the long track.
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_drop", "kids_start"}));
    world.Advance(1.0);
    EXPECT_EQ(audio.Started().back(), "kids_start");
}

TEST_F(MusicRotationTest, AListWithoutAPlayableNameGivesUpInsteadOfPickingWithoutEnd)
{
    AudioPlayer::PlayMusic("kids_music_title", true);
    // Neither name can be played. The title music was running before and has to go on without a
    // new start.
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"missing_a", "missing_b"});
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "AudioPlayer PlayRandomlyMusicClips"));
    world.Step(10);
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_music_title"}));
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{});
    world.Step();
    // No routine may be left behind by the failed list or the empty one, or it would go on picking
    // in later frames.
    EXPECT_EQ(AudioPlayer::Instance()->Owner().GetEngine().Routines().RunningCount(), 0u);
}

// A failed pick is not repeated within the same frame, which bounds the work and the warnings of a
// frame however the draws fall.
TEST_F(MusicRotationTest, AMissingNameInTheListIsRetriedAFrameLater)
{
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"missing", "kids_start"});
    // The loop ends at the first start. The limit of 60 frames keeps a rotation that never starts
    // from hanging the test.
    for (int frame = 0; frame < 60 && audio.Started().empty(); ++frame) {
        // Taken before the step, so the comparison covers the warnings of that one frame.
        const std::size_t before = CountLog(engine::LogLevel::Warning, "No Audio Clip found with name=missing");
        world.Step();
        // At most one failed pick per frame.
        EXPECT_LE(CountLog(engine::LogLevel::Warning, "No Audio Clip found with name=missing"), before + 1);
    }
    EXPECT_EQ(audio.Started(), (std::vector<std::string>{"kids_start"}));
}

TEST(AudioPlayerEmpty, AnEmptyFolderWarnsAtSetUpAndEveryRequestWarnsAfter)
{
    test::ShellWorld audio;
    // Set-up succeeds even without clips: the channels are made, and it is the later requests that
    // fail, each with a null result.
    EXPECT_TRUE(AudioPlayer::Initialize("NoSuchFolder", 2));
    EXPECT_TRUE(audio.world.LogContains(engine::LogLevel::Warning,
        "AudioPlayer LoadAllSoundAssets: Couldn't load any audio clips from path=NoSuchFolder"));
    EXPECT_EQ(AudioPlayer::EffectSources().size(), 2u);
    EXPECT_EQ(AudioPlayer::PlaySound("kids_ok", false, 0.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(AudioPlayer::PlayMusic("kids_music_title", true), nullptr);
    EXPECT_TRUE(audio.world.LogContains(engine::LogLevel::Warning, "No Audio Clip found with name=kids_music_title"));
}

// Clips decoded in the background for a set-up are the same clips it would decode itself; a
// set-up of another folder ignores them.
TEST(AudioPlayerPreload, ASetUpTakesTheClipsPreloadedForItsFolderOnly)
{
    // Name and length are kept as text, so the clips can be compared after the world that loaded
    // them has been destroyed.
    std::vector<std::string> direct;
    {
        test::ShellWorld audio;
        ASSERT_TRUE(AudioPlayer::Initialize("Audio", 2));
        for (const char* name : {"kids_ok", "kids_snap", "kids_music_title"}) {
            const std::shared_ptr<engine::AudioClip> clip = AudioPlayer::GetAudioClipByName(name);
            ASSERT_TRUE(clip) << name;
            direct.push_back(clip->Name() + " " + std::to_string(clip->Length()));
        }
    }
    {
        test::ShellWorld audio;
        // Preload has to name the same folder as the set-up that follows, and has to come before
        // it.
        AudioPlayer::Preload("Audio");
        ASSERT_TRUE(AudioPlayer::Initialize("Audio", 2));
        std::vector<std::string> preloaded;
        for (const char* name : {"kids_ok", "kids_snap", "kids_music_title"}) {
            const std::shared_ptr<engine::AudioClip> clip = AudioPlayer::GetAudioClipByName(name);
            ASSERT_TRUE(clip) << name;
            preloaded.push_back(clip->Name() + " " + std::to_string(clip->Length()));
        }
        EXPECT_EQ(preloaded, direct);
        EXPECT_NE(AudioPlayer::PlaySound("kids_ok", false, 0.0f, 1.0f, 1.0f), nullptr);
    }
    {
        test::ShellWorld audio;
        // Here the preloaded folder is a different one. The clip being found, without the
        // empty-folder warning, shows that the set-up loaded its own folder.
        AudioPlayer::Preload("NoSuchFolder");
        ASSERT_TRUE(AudioPlayer::Initialize("Audio", 2));
        EXPECT_TRUE(AudioPlayer::GetAudioClipByName("kids_ok"));
        EXPECT_FALSE(audio.world.LogContains(engine::LogLevel::Warning, "Couldn't load any audio clips"));
    }
}

// Without a player the calls return null or do nothing, and none of them may crash. The music mute
// is the exception: it is remembered and can be read back.
TEST(AudioPlayerNotSetUp, RequestsBeforeSetUpAreDroppedQuietlyApartFromTheLookup)
{
    test::ShellWorld audio;
    EXPECT_EQ(AudioPlayer::Instance(), nullptr);
    EXPECT_EQ(AudioPlayer::PlaySound("kids_ok", false, 0.0f, 1.0f, 1.0f), nullptr);
    AudioPlayer::StopMusic();
    AudioPlayer::StopAllSounds();
    AudioPlayer::SetMuteMusic(true);
    AudioPlayer::PlayRandomlyMusicClips(std::vector<std::string>{"kids_ok"});
    EXPECT_TRUE(AudioPlayer::MuteMusic());
}

} // namespace
