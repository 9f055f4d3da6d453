/*
 * Checks how stars, the music switch and the times of actions are turned into preference keys and
 * read back. The tests either act through the manager and look at the raw store, or plant raw
 * values and ask the manager. Times travel as text with whole seconds, which decides what a gap
 * between two actions can mean. The store, the engine's statics and the clock are shared by the
 * whole process, so the fixture resets them before and after a test. The clock is replaced by a
 * value that the test moves by hand.
 */
#include "game/app/PersistenceManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

using Orvendale::DateTime;
using Orvendale::PersistenceAccess;
using namespace std::chrono;

namespace {

// A second manager type, to reach the protected accessors and show that each type has an
// instance of its own.
class ProbeManager : public Orvendale::BasePersistenceManager<ProbeManager> {
public:
    using PersistenceAccess::GetDateTimeFromPreferences;
    using PersistenceAccess::GetPreferenceBool;
    using PersistenceAccess::SetDateTimeToPreferences;
    using PersistenceAccess::SetPreferenceBool;
    using PersistenceAccess::SetPreferenceFloat;
    using PersistenceAccess::SetPreferenceInt;
    using PersistenceAccess::SetPreferenceString;
};

// Builds a local wall-clock time from its parts. It is tied to no time zone, so the expected texts
// are the same on every machine. The fraction is given in microseconds, the finest step DateTime
// holds.
DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int micros = 0)
{
    return time_point_cast<microseconds>(local_days(year(y) / month(mo) / day(d))) + hours(h) + minutes(mi) +
        seconds(s) + microseconds(micros);
}

class PersistenceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEcho(false);
        engine::Log::Reset();
        engine::Preferences::Reset();
        engine::Engine::ResetStatics();
        // The source reads _now at each call, so a test moves the clock by assigning to it.
        PersistenceAccess::SetLocalNowSource([this] { return _now; });
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture, so it has to be taken out before the fixture
        // is destroyed.
        PersistenceAccess::ResetLocalNowSource();
        engine::Engine::ResetStatics();
        engine::Preferences::Reset();
        engine::Log::SetEcho(true);
    }

    // The very store the manager writes to, so a test can check or plant raw keys behind the
    // manager's back.
    engine::Preferences& Store() { return engine::Preferences::Instance(); }

    // Month, day, minute and second have one digit, so a missing leading zero would show in the
    // stored text.
    DateTime _now = At(2024, 3, 2, 14, 5, 9);
};

TEST_F(PersistenceManagerTest, FreshInstallationHasNoStarsPlaysMusicAndAllowsActions)
{
    PersistenceManager& pm = PersistenceManager::Instance();
    for (const char* punch : {"3x2", "4x3", "5x4", "7x5"}) {
        EXPECT_FALSE(pm.HasStar("cats_in_the_garden", punch)) << punch;
    }
    EXPECT_FALSE(pm.MuteMusic());
    EXPECT_TRUE(pm.ShouldDoAction("RateTheApp", 60.0));
    // An action that was never recorded is allowed however long the gap, even under an empty name.
    EXPECT_TRUE(pm.ShouldDoAction("", 1e9));
    EXPECT_TRUE(Store().Entries().empty()); // reading writes nothing
}

TEST_F(PersistenceManagerTest, StarIsStoredPerMotifAndPunch)
{
    PersistenceManager& pm = PersistenceManager::Instance();
    pm.SaveStar("mice_picnic", "4x3");
    EXPECT_TRUE(pm.HasStar("mice_picnic", "4x3"));
    EXPECT_FALSE(pm.HasStar("mice_picnic", "5x4"));
    EXPECT_FALSE(pm.HasStar("cats", "4x3"));
    // The key joins a fixed prefix, the motif and the punch with underscores.
    EXPECT_TRUE(Store().HasKey("Lurvanetto_Star_mice_picnic_4x3"));
    EXPECT_EQ(Store().GetInt("Lurvanetto_Star_mice_picnic_4x3"), 1);
    // A star is one key and nothing more; the questions asked above added none.
    ASSERT_EQ(Store().Entries().size(), 1u);

    // The star exists when the key exists, whatever it holds.
    Store().SetString("Lurvanetto_Star_rocket_7x5", "0");
    EXPECT_TRUE(pm.HasStar("rocket", "7x5"));
    // Braces in a name are ordinary characters of the key.
    pm.SaveStar("{0}", "3x2");
    EXPECT_TRUE(Store().HasKey("Lurvanetto_Star_{0}_3x2"));
}

TEST_F(PersistenceManagerTest, MuteMusicReadsOnlyAnIntOneAsMuted)
{
    // The store remembers the type of a value, so a float 1 or a string "1" does not count as the
    // integer 1, and neither does any other integer. All of them leave the music playing.
    const struct {
        const char* name;
        void (*store)(engine::Preferences&);
        bool muted;
    } cases[] = {
        {"missing", [](engine::Preferences&) {}, false},
        {"int 1", [](engine::Preferences& p) { p.SetInt("Lurvanetto_MuteMusic", 1); }, true},
        {"int 0", [](engine::Preferences& p) { p.SetInt("Lurvanetto_MuteMusic", 0); }, false},
        {"int 2", [](engine::Preferences& p) { p.SetInt("Lurvanetto_MuteMusic", 2); }, false},
        {"int -1", [](engine::Preferences& p) { p.SetInt("Lurvanetto_MuteMusic", -1); }, false},
        {"float 1", [](engine::Preferences& p) { p.SetFloat("Lurvanetto_MuteMusic", 1.0f); }, false},
        {"string 1", [](engine::Preferences& p) { p.SetString("Lurvanetto_MuteMusic", "1"); }, false},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty store, so a value from the case before cannot answer for
        // it.
        Store().DeleteAll();
        c.store(Store());
        EXPECT_EQ(PersistenceManager::Instance().MuteMusic(), c.muted) << c.name;
    }

    // Starting from 2 shows that muting writes a plain 1. The default of -7 is never written, so a
    // missing key would show up as -7.
    Store().SetInt("Lurvanetto_MuteMusic", 2);
    PersistenceManager::Instance().SetMuteMusic(true);
    EXPECT_EQ(Store().GetInt("Lurvanetto_MuteMusic", -7), 1);
    PersistenceManager::Instance().SetMuteMusic(false);
    EXPECT_EQ(Store().GetInt("Lurvanetto_MuteMusic", -7), 0);
}

TEST_F(PersistenceManagerTest, EveryWriteIsOnDiskWhenTheCallReturns)
{
    // The process number keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("lurv-persistence-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process number would bring its old keys into
    // the store.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(Store().Open(folder / "prefs.txt"));

    // A second store reading the file sees what a restarted game would after a kill.
    auto onDisk = [&] {
        // A new object has only the file to go by, so it cannot answer from the memory of the
        // store that made the write.
        auto p = std::make_unique<engine::Preferences>();
        EXPECT_TRUE(p->Open(folder / "prefs.txt"));
        return p;
    };
    PersistenceManager::Instance().SaveStar("cats", "7x5");
    EXPECT_TRUE(onDisk()->HasKey("Lurvanetto_Star_cats_7x5"));
    PersistenceManager::Instance().SetMuteMusic(true);
    EXPECT_EQ(onDisk()->GetInt("Lurvanetto_MuteMusic"), 1);
    // The time is kept under the bare action name, without the prefix that stars and the music
    // switch use. The fixture's clock makes the expected text known in advance.
    PersistenceManager::Instance().DidAction("ShowHint");
    EXPECT_EQ(onDisk()->GetString("ShowHint"), "03/02/2024 14:05:09");
    ProbeManager::Instance().SetPreferenceFloat("volume", 0.25f);
    // 0.25 is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(onDisk()->GetFloat("volume"), 0.25f);
    ProbeManager::Instance().SetDateTimeToPreferences("ShowHint", std::nullopt);
    EXPECT_FALSE(onDisk()->HasKey("ShowHint"));

    // The store is reset while its folder still exists, not left for TearDown, which runs when the
    // folder is gone.
    engine::Preferences::Reset();
    std::filesystem::remove_all(folder);
}

// The pattern puts the month first, uses a 24-hour clock and pads each part with zeros, the year
// to four digits.
TEST_F(PersistenceManagerTest, DateTimeIsWrittenInTheInvariantGeneralPattern)
{
    const struct {
        DateTime date;
        const char* text;
    } cases[] = {
        {At(2024, 3, 2, 14, 5, 9), "03/02/2024 14:05:09"},
        {At(2024, 3, 2, 14, 5, 9, 999999), "03/02/2024 14:05:09"}, // fractions are dropped
        {At(1999, 12, 31, 23, 59, 59), "12/31/1999 23:59:59"},
        {At(2024, 2, 29, 0, 0, 0), "02/29/2024 00:00:00"},
        {At(987, 1, 1, 7, 8, 9), "01/01/0987 07:08:09"},
    };
    for (const auto& c : cases) {
        const std::string text = PersistenceAccess::DateTimeToString(c.date);
        EXPECT_EQ(text, c.text);
        // Ten characters of date, a space and eight of time: padding makes the length the same for
        // each of these dates.
        EXPECT_EQ(text.size(), 19u);
        // Reading back gives the start of the second. 14:05:09.999999 is written as 14:05:09 and
        // returns as that, not rounded up to 14:05:10.
        EXPECT_EQ(PersistenceAccess::DateTimeFromString(text), floor<seconds>(c.date)) << c.text;
    }
}

TEST_F(PersistenceManagerTest, DateTimeTextThatDoesNotParseIsNoValue)
{
    // Reading is looser than writing in three ways: single digits, a missing time or missing
    // seconds, and spaces around the text are accepted. The rest is strict. The year needs four
    // digits, other text may not follow, and an impossible date such as 02/30 is refused, not
    // carried over into March.
    const struct {
        const char* text;
        std::optional<DateTime> date;
    } cases[] = {
        {"3/2/2024 4:05:09", At(2024, 3, 2, 4, 5, 9)},
        {"03/02/2024 14:05", At(2024, 3, 2, 14, 5, 0)},
        {"03/02/2024", At(2024, 3, 2, 0, 0, 0)},
        {" 03/02/2024 14:05:09 ", At(2024, 3, 2, 14, 5, 9)},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-03-02 14:05:09", std::nullopt},
        {"03/02/24 14:05:09", std::nullopt},
        {"03/02/20245 14:05:09", std::nullopt},
        {"13/02/2024 14:05:09", std::nullopt},
        {"00/02/2024 14:05:09", std::nullopt},
        {"02/30/2024 14:05:09", std::nullopt},
        {"02/29/2023 14:05:09", std::nullopt},
        {"03/02/2024 24:00:00", std::nullopt},
        {"03/02/2024 14:60:00", std::nullopt},
        {"03/02/2024 14:05:60", std::nullopt},
        {"03/02/2024T14:05:09", std::nullopt},
        {"03/02/2024 14:05:09 PM", std::nullopt},
        {"03/02/2024 14:05:", std::nullopt},
        {"03/02/0000 14:05:09", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PersistenceAccess::DateTimeFromString(c.text), c.date) << '"' << c.text << '"';
    }
}

TEST_F(PersistenceManagerTest, ShouldDoActionComparesTheGapWithTheTimeSinceDidAction)
{
    // An action is allowed when strictly more than the gap has passed, so exactly 60 seconds is
    // still too soon. It is also allowed when the clock stands before the stored time, or setting
    // the clock back could block an action for a long while. In the last case 14:05:09.7 is stored
    // as 14:05:09; 59.4 seconds later it is 14:06:09.1, which counts as 60.1 seconds.
    const struct {
        const char* name;
        microseconds didActionFraction;
        duration<double> later;
        bool allowed;
    } cases[] = {
        {"at once", microseconds(0), seconds(0), false},
        {"just before the gap", microseconds(0), milliseconds(59999), false},
        {"exactly the gap", microseconds(0), seconds(60), false},
        {"just after the gap", microseconds(0), milliseconds(60001), true},
        {"61 seconds later", microseconds(0), seconds(61), true},
        {"clock set back an hour", microseconds(0), hours(-1), true},
        {"clock set back a second", microseconds(0), seconds(-1), true},
        // The stored time keeps whole seconds, so the fraction at DidAction counts as passed.
        {"fraction dropped", microseconds(700000), milliseconds(59400), true},
    };
    const DateTime base = At(2024, 3, 2, 14, 5, 9);
    for (const auto& c : cases) {
        _now = base + c.didActionFraction;
        // Recording again replaces the time of the case before, so the store needs no clearing
        // between cases.
        PersistenceManager::Instance().DidAction("Hint");
        _now = base + c.didActionFraction + duration_cast<microseconds>(c.later);
        EXPECT_EQ(PersistenceManager::Instance().ShouldDoAction("Hint", 60.0), c.allowed) << c.name;
    }
}

TEST_F(PersistenceManagerTest, UnreadableActionTimeAllowsTheAction)
{
    PersistenceManager& pm = PersistenceManager::Instance();
    Store().SetString("Hint", "not a date");
    EXPECT_TRUE(pm.ShouldDoAction("Hint", 60.0));
    // A value of another type under the action's name is no date either, and counts as never done.
    Store().SetInt("Hint", 5);
    EXPECT_TRUE(pm.ShouldDoAction("Hint", 60.0));
    // The clock stands at this very second, so a readable time refuses the action. That shows the
    // two answers above came from the unreadable values.
    Store().SetString("Hint", "03/02/2024 14:05:09");
    EXPECT_FALSE(pm.ShouldDoAction("Hint", 60.0));
}

TEST_F(PersistenceManagerTest, DateTimeAccessorsStoreAndRemove)
{
    ProbeManager& probe = ProbeManager::Instance();
    probe.SetDateTimeToPreferences("When", At(2025, 7, 4, 9, 30, 0, 123));
    EXPECT_EQ(Store().GetString("When"), "07/04/2025 09:30:00");
    EXPECT_EQ(probe.GetDateTimeFromPreferences("When"), At(2025, 7, 4, 9, 30, 0));

    // No value means the key is removed, not stored as empty text, so a removed time and one never
    // set read the same.
    probe.SetDateTimeToPreferences("When", std::nullopt);
    EXPECT_FALSE(Store().HasKey("When"));
    EXPECT_EQ(probe.GetDateTimeFromPreferences("When"), std::nullopt);
    EXPECT_EQ(probe.GetDateTimeFromPreferences("NeverSet"), std::nullopt);
}

TEST_F(PersistenceManagerTest, BoolAccessorsUseOneAndZero)
{
    ProbeManager& probe = ProbeManager::Instance();
    // With nothing stored the default comes back, whichever it is.
    EXPECT_TRUE(probe.GetPreferenceBool("Flag", true));
    EXPECT_FALSE(probe.GetPreferenceBool("Flag", false));
    probe.SetPreferenceBool("Flag", true);
    EXPECT_EQ(Store().GetInt("Flag", -1), 1);
    probe.SetPreferenceBool("Flag", false);
    EXPECT_EQ(Store().GetInt("Flag", -1), 0);
    // A stored 0 outranks a default of true; the default counts only where no integer is stored.
    EXPECT_FALSE(probe.GetPreferenceBool("Flag", true));
    probe.SetPreferenceString("Flag", "true");
    EXPECT_TRUE(probe.GetPreferenceBool("Flag", true)); // not an int: the default decides
}

TEST_F(PersistenceManagerTest, EachManagerTypeHasOneLazilyMadeInstance)
{
    PersistenceManager& first = PersistenceManager::Instance();
    EXPECT_EQ(&first, &PersistenceManager::Instance());
    // The two types are unrelated, so their addresses are compared as plain pointers.
    EXPECT_NE(static_cast<void*>(&first), static_cast<void*>(&ProbeManager::Instance()));
    // The instance keeps nothing of its own: a write made behind its back is seen at once.
    Store().SetInt("Lurvanetto_MuteMusic", 1);
    EXPECT_TRUE(first.MuteMusic());
}

TEST_F(PersistenceManagerTest, LocalNowFollowsTheLocalTimeZone)
{
    // The fixture's clock is taken out first, or LocalNow would answer with _now and the time zone
    // would play no part.
    PersistenceAccess::ResetLocalNowSource();
    const char* oldTz = std::getenv("TZ");
    // The text is copied, because a later setenv may overwrite what getenv pointed to. The pointer
    // itself then serves only to tell an unset variable from an empty one.
    const std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "XYZ-3", 1); // three hours east of UTC, no zone database needed
    ::tzset();
    // Both clocks are read while the test zone is set, and the old zone is put back before
    // anything is checked.
    const auto utc = system_clock::now();
    const DateTime local = PersistenceAccess::LocalNow();
    if (oldTz) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();

    // Both values count from the same epoch, one in local time and one in UTC, so their difference
    // is the zone's offset: 3 hours, or 10800 seconds. The second of tolerance covers the time
    // between the two readings.
    const auto offset = local.time_since_epoch() - duration_cast<microseconds>(utc.time_since_epoch());
    EXPECT_NEAR(duration<double>(offset).count(), 3 * 3600.0, 1.0);
}

} // namespace
