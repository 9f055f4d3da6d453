/*
 * Tests the preferences store in memory, as text and on disk. Most disk tests save through one
 * Preferences object and read back through another, so only the file can carry the values across.
 * Damage is made by writing bytes straight over the main file or its .bak copy, and the outcome is
 * judged by the values loaded, the names left in the folder and the warnings logged. The log and
 * the process-wide store are shared between tests, so the fixture resets both.
 */
#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"
#include "PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <csignal>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

using engine::Log;
using engine::LogLevel;
using engine::PreferenceEntry;
using engine::Preferences;
using engine::PreferenceType;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

// The test framework builds a new fixture for each test, so each gets its own folder, while the
// log and the process-wide store outlive it and have to be reset by hand.
class PreferencesTest : public ::testing::Test {
protected:
    // Many tests provoke warnings on purpose, so echoing is off. The log is emptied because
    // several tests expect a count of exactly zero warnings.
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
        Preferences::Reset();
    }
    void TearDown() override
    {
        Preferences::Reset();
        Log::SetEcho(true);
    }

    // The fixture does not create the prefs folder, so the store has to make it before it can
    // save.
    std::filesystem::path File() const { return _folder.Path() / "prefs" / "store.txt"; }

    // A store saved twice, so the file holds {b=2} and the backup {a=1}.
    void SaveTwoGenerations()
    {
        Preferences p;
        ASSERT_TRUE(p.Open(File()));
        p.SetInt("a", 1);
        ASSERT_TRUE(p.Save());
        // Clearing first leaves the two generations without a common key, so a test can tell from
        // a or b alone which copy was loaded.
        p.DeleteAll();
        p.SetInt("b", 2);
        ASSERT_TRUE(p.Save());
    }

    TempFolder _folder;
};

// Gives bare names without their folder. Comparing the whole set, in which directory order plays
// no part, also catches a temporary file that a save left behind.
std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Caps the size of any file this process writes, as a full disk would, until destroyed.
class FileSizeCap {
public:
    // Both the limit and the signal handler belong to the whole process, so the old ones are kept
    // for the destructor. The signal is ignored before the cap is set, because by default a write
    // past the limit ends the process.
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the cap fails with EFBIG instead
        rlimit capped = _old;
        // Only the soft limit goes down. With the hard limit untouched, an ordinary user may raise
        // it again afterwards.
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    // Undoes the constructor in reverse: the cap is lifted before the handler returns, so the cap
    // is not in force while the signal could still kill the process.
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another cap.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = SIG_DFL;
};

// Masks off the file type and keeps the nine permission bits. If stat fails, the zeroed struct
// gives mode 0, which matches none of the expected modes.
mode_t ModeOf(const std::filesystem::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

TEST_F(PreferencesTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault)
{
    Preferences p;
    p.SetInt("n", 7);
    p.SetFloat("x", 2.5f);
    p.SetString("s", "hello");

    EXPECT_EQ(p.GetInt("n"), 7);
    EXPECT_FLOAT_EQ(p.GetFloat("x"), 2.5f);
    EXPECT_EQ(p.GetString("s"), "hello");

    // Asking with another type gives the caller's default, never a converted value.
    EXPECT_FLOAT_EQ(p.GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("n", "none"), "none");
    EXPECT_EQ(p.GetInt("x", -3), -3);
    EXPECT_EQ(p.GetInt("s", 9), 9);
    EXPECT_EQ(p.GetInt("missing", 4), 4);
    EXPECT_EQ(p.GetString("missing"), "");

    // The last Set decides the type.
    p.SetString("n", "seven");
    // Falling back to 0 shows that the earlier 7 is gone: setting a string replaced the integer
    // and did not leave it beside the new value.
    EXPECT_EQ(p.GetInt("n", 0), 0);
    EXPECT_EQ(p.GetString("n"), "seven");

    EXPECT_TRUE(p.HasKey("x"));
    p.DeleteKey("x");
    EXPECT_FALSE(p.HasKey("x"));
    // Deleting a key that was never set is allowed and does nothing.
    p.DeleteKey("never-there");
    p.DeleteAll();
    EXPECT_TRUE(p.Entries().empty());
}

TEST_F(PreferencesTest, EntriesListKeysInOrderWithTypeAndText)
{
    Preferences p;
    p.SetString("b", "two words");
    p.SetInt("a", -12);
    p.SetFloat("c", 0.1f);
    // The keys were set as b, a, c, so getting a first shows that the order comes from sorting and
    // not from insertion.
    std::vector<PreferenceEntry> e = p.Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Key, "a");
    EXPECT_EQ(e[0].Type, PreferenceType::Int);
    EXPECT_EQ(e[0].Value, "-12");
    EXPECT_EQ(e[1].Type, PreferenceType::String);
    EXPECT_EQ(e[1].Value, "two words");
    EXPECT_EQ(e[2].Type, PreferenceType::Float);
    // 0.1f is not exactly a tenth, and printed with nine digits it would read 0.100000001. The
    // listing is expected to use the short form.
    EXPECT_EQ(e[2].Value, "0.1");
}

TEST_F(PreferencesTest, AwkwardKeysAndValuesSurviveAReload)
{
    // The smallest positive subnormal float, which a conversion that flushes to zero or prints too
    // few digits would lose.
    const float tiny = std::numeric_limits<float>::denorm_min();
    {
        Preferences p;
        ASSERT_TRUE(p.Open(File()));
        p.SetString("", "empty key");
        p.SetString("line\nbreak key", "value\nwith\nlines\n");
        p.SetString("spaces in key ", " 3 x ");
        // This value contains a line shaped like the one that closes the file, so a parser that
        // looked for the end by searching the text would stop inside it.
        p.SetString("fake end", "\nend 0 00000000\n");
        p.SetString("unicode", "Zoë 猫 🐱");
        // The explicit length keeps all five bytes: a, NUL, b, CR and LF. Without it the string
        // would end at the NUL and hold only the a.
        p.SetString("binary", std::string("a\0b\r\n", 5));
        p.SetString("empty value", "");
        p.SetInt("int min", std::numeric_limits<int>::min());
        p.SetInt("int max", std::numeric_limits<int>::max());
        p.SetFloat("third", 1.0f / 3.0f);
        p.SetFloat("negative zero", -0.0f);
        p.SetFloat("tiny", tiny);
        p.SetFloat("max", std::numeric_limits<float>::max());
        p.SetFloat("infinity", -std::numeric_limits<float>::infinity());
        p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(p.Save());
    }
    Preferences q;
    ASSERT_TRUE(q.Open(File()));
    EXPECT_EQ(q.GetString(""), "empty key");
    EXPECT_EQ(q.GetString("line\nbreak key"), "value\nwith\nlines\n");
    EXPECT_EQ(q.GetString("spaces in key "), " 3 x ");
    EXPECT_EQ(q.GetString("fake end"), "\nend 0 00000000\n");
    EXPECT_EQ(q.GetString("unicode"), "Zoë 猫 🐱");
    EXPECT_EQ(q.GetString("binary"), std::string("a\0b\r\n", 5));
    EXPECT_TRUE(q.HasKey("empty value"));
    // The default "x" separates a stored empty string from a missing key, which would return the
    // default.
    EXPECT_EQ(q.GetString("empty value", "x"), "");
    EXPECT_EQ(q.GetInt("int min"), std::numeric_limits<int>::min());
    EXPECT_EQ(q.GetInt("int max"), std::numeric_limits<int>::max());
    // Compared exactly and not within a tolerance, so the text form must carry enough digits to
    // restore the same float.
    EXPECT_EQ(q.GetFloat("third"), 1.0f / 3.0f);
    // Negative zero equals positive zero, so only the sign bit shows whether the minus survived.
    // NaN below needs isnan for a like reason, since it does not equal even itself.
    EXPECT_TRUE(std::signbit(q.GetFloat("negative zero")));
    EXPECT_EQ(q.GetFloat("tiny"), tiny);
    EXPECT_EQ(q.GetFloat("max"), std::numeric_limits<float>::max());
    EXPECT_EQ(q.GetFloat("infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(q.GetFloat("nan")));
    EXPECT_EQ(q.Entries().size(), 15u);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(PreferencesTest, EveryCutAndEveryFlippedByteIsDetected)
{
    Preferences::Values values;
    values["Lurvanetto_MuteMusic"] = 1;
    values["volume"] = 0.75f;
    values["name"] = std::string("Mia");
    const std::string good = Preferences::Serialize(values);

    Preferences::Values parsed;
    std::string problem;
    ASSERT_TRUE(Preferences::Parse(good, parsed, problem)) << problem;
    EXPECT_EQ(parsed, values);

    // Runs from the empty text up to one byte short of the whole, so losing just the last byte has
    // to be noticed too.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Preferences::Parse(good.substr(0, length), parsed, problem)) << "cut at " << length;
        EXPECT_FALSE(problem.empty());
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        // The masks give three kinds of damage: 0x01 turns the digit 0 into 1, 0x20 switches the
        // case of a letter, and 0x80 takes a byte out of ASCII.
        for (unsigned char mask : {0x01, 0x20, 0x80}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ mask);
            EXPECT_FALSE(Preferences::Parse(bad, parsed, problem)) << "flip " << int(mask) << " at " << at;
        }
    }
    // Nothing may follow the end of the store, not even a second valid copy of it.
    EXPECT_FALSE(Preferences::Parse(good + "x", parsed, problem));
    EXPECT_FALSE(Preferences::Parse(good + good, parsed, problem));
}

TEST_F(PreferencesTest, ParseNamesTheProblem)
{
    Preferences::Values one;
    one["k"] = 1;
    std::string good = Preferences::Serialize(one);
    std::string newer = good;
    // The first match is the version at the end of the header line. The rest of the text stays as
    // it was, so a wrong version has to be reported ahead of any checksum mismatch.
    newer.replace(newer.find(" 1\n"), 3, " 2\n");

    // A text that breaks off while still matching the format counts as truncated, even when only
    // the last newline is missing or just part of the header is there. One that starts differently
    // is garbled. The last case changes a value but keeps the line well formed, so only the
    // checksum can give it away.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "empty"},
        {good.substr(0, good.size() - 1), "truncated"},
        {good.substr(0, good.find("end")), "truncated"},
        {"lurv-pr", "truncated"},
        {"PK\x03\x04 not a preferences file\n", "garbled (not a preferences file)"},
        {newer, "of unknown format version 2"},
        {std::string(good).replace(good.find("i 1 k 1 1"), 9, "i 1 k 1 2"), "garbled (checksum mismatch)"},
    };
    for (const auto& c : cases) {
        Preferences::Values parsed;
        std::string problem;
        EXPECT_FALSE(Preferences::Parse(c.text, parsed, problem));
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST_F(PreferencesTest, SaveKeepsThePreviousGoodFileAsBackup)
{
    SaveTwoGenerations();
    Preferences::Values main;
    Preferences::Values backup;
    std::string problem;
    ASSERT_TRUE(Preferences::Parse(ReadBytes(File()), main, problem)) << problem;
    ASSERT_TRUE(Preferences::Parse(ReadBytes(File().string() + ".bak"), backup, problem)) << problem;
    EXPECT_EQ(main, (Preferences::Values{{"b", 2}}));
    EXPECT_EQ(backup, (Preferences::Values{{"a", 1}}));
    // Exactly these two names may remain, so a finished save must leave no temporary file.
    EXPECT_EQ(NamesIn(File().parent_path()), (std::set<std::string>{"store.txt", "store.txt.bak"}));
}

TEST_F(PreferencesTest, DamagedFileFallsBackToBackupWithAWarning)
{
    const struct {
        const char* name;
        // "<folder>" likewise stands for an action: it puts a directory where the file should be.
        std::string bytes; // written over the main file; "<delete>" removes it
        const char* problem;
    } cases[] = {
        {"missing", "<delete>", "is missing"},
        {"empty", "", "is empty"},
        {"truncated", "lurv-prefs 1\ni 1 b 1 2\n", "is truncated"},
        {"garbled", "lurv-prefs 1\ni 1 b 1 3\nend 1 00000000\n", "is garbled"},
        {"a folder", "<folder>", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, which may be a directory in place of the file, so
        // that both generations are saved afresh.
        std::filesystem::remove_all(File().parent_path());
        SaveTwoGenerations();
        std::filesystem::remove(File());
        if (c.bytes == "<folder>") {
            std::filesystem::create_directory(File());
        } else if (c.bytes != "<delete>") {
            WriteBytes(File(), c.bytes);
        }
        // Done after the two saves, so the warnings checked below can only come from the Open that
        // follows.
        Log::Reset();
        Preferences p;
        EXPECT_TRUE(p.Open(File()));
        // Having a without b shows that the backup was taken whole, with nothing from the main
        // file mixed in.
        EXPECT_EQ(p.GetInt("a"), 1);
        EXPECT_FALSE(p.HasKey("b"));
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, std::string("Preferences: ") + File().string() + " " + c.problem));
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "loaded the backup"));
    }
}

TEST_F(PreferencesTest, SavingAfterAFallbackDoesNotRotateTheBrokenFileOverTheBackup)
{
    SaveTwoGenerations();
    WriteBytes(File(), "rubbish");
    Preferences p;
    ASSERT_TRUE(p.Open(File()));
    p.SetInt("c", 3);
    ASSERT_TRUE(p.Save());

    Preferences::Values backup;
    std::string problem;
    ASSERT_TRUE(Preferences::Parse(ReadBytes(File().string() + ".bak"), backup, problem)) << problem;
    // Had the save moved the broken main file to .bak as usual, the only good older copy would
    // have been lost.
    EXPECT_EQ(backup, (Preferences::Values{{"a", 1}}));

    Preferences q;
    ASSERT_TRUE(q.Open(File()));
    // The new file holds the a that came from the backup together with the c set after the
    // fallback.
    EXPECT_EQ(q.Entries().size(), 2u);
    EXPECT_EQ(q.GetInt("c"), 3);
}

TEST_F(PreferencesTest, BothCopiesBrokenStartsEmptyAndSaysWhy)
{
    SaveTwoGenerations();
    WriteBytes(File(), "");
    WriteBytes(File().string() + ".bak", "lurv-prefs 1\ni 1 a");
    Preferences p;
    // Open returns true when it falls back to a good backup and on a fresh install. It returns
    // false here because files exist but neither can be read.
    EXPECT_FALSE(p.Open(File()));
    EXPECT_TRUE(p.Entries().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
        "Preferences: " + File().string() + " is empty and its backup is truncated; starting with empty preferences"));
    // The store still works and its next save replaces the broken file.
    p.SetInt("fresh", 1);
    // The failed Open must still have kept the path, or this save would have nowhere to go.
    EXPECT_TRUE(p.Save());
    Preferences q;
    EXPECT_TRUE(q.Open(File()));
    EXPECT_EQ(q.GetInt("fresh"), 1);
}

TEST_F(PreferencesTest, FreshInstallOpensEmptyWithoutWarning)
{
    Preferences p;
    EXPECT_TRUE(p.Open(File()));
    EXPECT_TRUE(p.Entries().empty());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(std::filesystem::exists(File())); // nothing is written before a Save
}

TEST_F(PreferencesTest, FolderAndFileAreReadableByTheUserOnly)
{
    // With no umask the system removes no permission bits, so the modes checked below are the ones
    // the store asks for. A strict umask could make them look right by accident.
    const mode_t old = ::umask(0);
    const std::filesystem::path file = _folder.Path() / "a" / "b" / "store.txt";
    Preferences p;
    ASSERT_TRUE(p.Open(file));
    p.SetInt("k", 1);
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(p.Save()); // the second save also makes the backup
    ::umask(old);
    // The outer folder is checked too, because both levels had to be created and each must be
    // private.
    EXPECT_EQ(ModeOf(_folder.Path() / "a"), 0700u);
    EXPECT_EQ(ModeOf(_folder.Path() / "a" / "b"), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(file.string() + ".bak"), 0600u);
}

TEST_F(PreferencesTest, FailedSaveWarnsKeepsValuesAndLeavesTheFileAlone)
{
    SaveTwoGenerations();
    const std::string before = ReadBytes(File());
    Preferences p;
    ASSERT_TRUE(p.Open(File()));
    p.SetInt("new", 5);
    {
        // The cap holds only inside this block, so the checks and the second save after it run
        // under the normal limit.
        const FileSizeCap fullDisk(1); // fails the write even for root
        EXPECT_FALSE(p.Save());
    }
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Preferences: could not save " + File().string()));
    EXPECT_EQ(p.GetInt("new"), 5);
    // The main file is unchanged byte for byte, so a failed save must not have begun writing into
    // it.
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(NamesIn(File().parent_path()), (std::set<std::string>{"store.txt", "store.txt.bak"}));

    // With the cap gone, the same object saves the value it kept, without being opened or set
    // again.
    EXPECT_TRUE(p.Save());
    Preferences q;
    ASSERT_TRUE(q.Open(File()));
    EXPECT_EQ(q.GetInt("new"), 5);
}

TEST_F(PreferencesTest, NamesPlantedAtFixedTemporaryNamesNeitherBreakSavingNorAreFollowed)
{
    SaveTwoGenerations();
    const std::filesystem::path target = _folder.Path() / "elsewhere.txt";
    WriteBytes(target, "not yours");
    // A save that wrote to a fixed name such as store.txt.tmp would follow this link and overwrite
    // elsewhere.txt.
    std::filesystem::create_symlink(target, File().string() + ".tmp");
    std::filesystem::create_symlink(target, File().string() + ".bak.tmp");
    std::filesystem::create_directory(File().string() + ".tmp.dir");
    // What a save killed mid-write leaves: a temporary file under a unique name.
    WriteBytes(File().string() + ".tmp.Ab12Cd", "lurv-prefs 1\ni 1");

    Preferences p;
    ASSERT_TRUE(p.Open(File()));
    p.SetInt("c", 3);
    EXPECT_TRUE(p.Save());
    // Saving twice sends the file and its backup through replacement again, so both planted links
    // get their chance to interfere.
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
    EXPECT_EQ(ReadBytes(target), "not yours");
    // The links and the directory stay, but store.txt.tmp.Ab12Cd is absent from the expected
    // names: opening or saving has to clear away a leftover temporary file.
    EXPECT_EQ(NamesIn(File().parent_path()),
        (std::set<std::string>{"store.txt", "store.txt.bak", "store.txt.tmp", "store.txt.bak.tmp", "store.txt.tmp.dir"}));
    Preferences q;
    ASSERT_TRUE(q.Open(File()));
    EXPECT_EQ(q.GetInt("b"), 2);
    EXPECT_EQ(q.GetInt("c"), 3);
}

TEST_F(PreferencesTest, FolderThatCannotBeMadeFailsOpenAndSave)
{
    WriteBytes(_folder.Path() / "plain-file", "x");
    Preferences p;
    // The path runs through a regular file, so its folder cannot be created, whatever rights the
    // user has.
    EXPECT_FALSE(p.Open(_folder.Path() / "plain-file" / "store.txt"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Preferences: "));
    p.SetInt("k", 1);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(p.GetInt("k"), 1);
}

TEST_F(PreferencesTest, ProcessStoreIsMemoryOnlyUntilOpenedAndResets)
{
    Preferences& p = Preferences::Instance();
    EXPECT_TRUE(p.IsMemoryOnly());
    p.SetInt("k", 1);
    // Without a file there is nothing to write, and that counts as success: Save returns true and
    // logs no warning.
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);

    ASSERT_TRUE(p.Open(File()));
    EXPECT_FALSE(p.HasKey("k")); // opening loads what the file holds
    p.SetInt("k", 2);
    ASSERT_TRUE(p.Save());
    p.UseMemoryOnly();
    p.SetInt("k", 3);
    // The store has let go of its file, so this save leaves the 2 on disk and the 3 exists only in
    // memory.
    EXPECT_TRUE(p.Save());
    Preferences q;
    ASSERT_TRUE(q.Open(File()));
    EXPECT_EQ(q.GetInt("k"), 2);

    Preferences::Reset();
    // The instance is fetched again instead of reusing p, so the check does not depend on whether
    // Reset clears the old object or replaces it.
    EXPECT_TRUE(Preferences::Instance().IsMemoryOnly());
    EXPECT_TRUE(Preferences::Instance().Entries().empty());
}

} // namespace
