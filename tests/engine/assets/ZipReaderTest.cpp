/*
 * Builds zip archives in memory, some of them altered after libzip has written them, and checks
 * that ZipReader::Open either hands back a reader or refuses with nullptr and a logged warning.
 * Contents are then fetched by name through Read, which answers a failure with nullopt. The log is
 * shared by the whole process, so loops over several cases reset it each time round; otherwise a
 * warning from one case could satisfy the check of the next.
 */
#include "engine/assets/ZipReader.h"

#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "engine/core/Log.h"

using engine::AssetLimits;
using engine::Log;
using engine::LogLevel;
using engine::ZipReader;
using fixture::Bytes;
using fixture::MakeZip;
using fixture::ToBytes;

namespace {

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
    }
    // The echo switch outlives the test, so it has to go back on for whatever runs next in the
    // same program.
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(ZipReaderTest, ReadsStoredAndDeflatedEntriesInOrder)
{
    // Varied bytes, so deflate cannot squeeze them past the ratio cap.
    Bytes big(100000);
    // The shift drops the slowly changing low bits and the cast keeps eight of the rest: i = 0, 1,
    // 2 give 0, 187, 119.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t((i * 2654435761u) >> 13);
    auto reader = ZipReader::Open(MakeZip({{"one.txt", ToBytes("first"), ZIP_CM_STORE},
                                      {"dir/two.bin", big, ZIP_CM_DEFLATE}}),
        {}, "test.zip");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->Entries().size(), 2u);
    EXPECT_EQ(reader->Entries()[0].Name, "one.txt");
    EXPECT_EQ(reader->Entries()[1].Name, "dir/two.bin");
    EXPECT_EQ(reader->Read("one.txt"), ToBytes("first"));
    EXPECT_EQ(reader->Read("dir/two.bin"), big);
    // A missing entry is nullopt rather than empty bytes, so it cannot be mistaken for an entry
    // that holds nothing.
    EXPECT_EQ(reader->Read("missing"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "ZipReader: archive 'test.zip' has no entry 'missing'"));
}

TEST_F(ZipReaderTest, EntryNameRules)
{
    // Two dots matter only as a whole path segment: "..hidden" and "dots..in.name" pass, while
    // "a/.." is refused even though it climbs no higher than the root.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"manifest.json", true}, {"a/b/c.png", true}, {"dots..in.name", true}, {"..hidden", true},
        {"", false}, {"..", false}, {"../up.png", false}, {"a/../../up.png", false}, {"a/..", false},
        {"/etc/passwd", false}, {"a\\b.png", false}, {"C:/x.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZipReader::IsSafeName(c.name), c.safe) << c.name;
    // The explicit length carries the NUL into the view; built from a plain literal, it would end
    // at the NUL and test just "a".
    EXPECT_FALSE(ZipReader::IsSafeName(std::string_view("a\0b", 3)));
}

TEST_F(ZipReaderTest, RefusesArchivesWithUnsafeNames)
{
    // libzip writes what it is told, so the bad names go in as written.
    for (const char* name : {"../evil.png", "/abs.png", "back\\slash.png", "a/../../b.png"}) {
        Log::Reset();
        auto reader = ZipReader::Open(MakeZip({{name, ToBytes("x")}}), {}, "bad.zip");
        EXPECT_EQ(reader, nullptr) << name;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "ZipReader: archive 'bad.zip' has an unsafe entry name")) << name;
    }
}

TEST_F(ZipReaderTest, RefusesANulInsideAStoredName)
{
    Bytes zip = MakeZip({{"abcXdef.png", ToBytes("x")}});
    // Seven bytes replace seven, so the name lengths and offsets recorded in the archive still
    // fit. The entry's CRC covers its data, not its name, and stays right too.
    fixture::ReplaceAll(zip, "abcXdef", std::string("abc\0def", 7));
    EXPECT_EQ(ZipReader::Open(zip, {}, "nul.zip"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "archive 'nul.zip' has an unsafe entry name (it holds a NUL)"));
}

TEST_F(ZipReaderTest, RefusesWhatBreaksTheLimits)
{
    const Bytes zeros(1 << 20, 0);
    struct Case {
        const char* what;
        std::vector<fixture::ZipEntry> entries;
        AssetLimits limits;
        const char* warning;
    };
    AssetLimits fewEntries;
    fewEntries.MaxEntries = 2;
    AssetLimits smallEntries;
    smallEntries.MaxEntryBytes = 1000;
    AssetLimits smallTotal;
    smallTotal.MaxTotalBytes = 1500;
    const Bytes kilo(800, 'k');
    // Each case goes over one limit: three entries against 2, 1001 bytes against 1000, and 800 +
    // 800 = 1600 against 1500 though neither entry is too big alone. Those size cases are stored,
    // which keeps their ratio at 1; the megabyte of zeros is deflated to push the ratio up.
    std::vector<Case> cases = {
        {"entries", {{"a", ToBytes("1")}, {"b", ToBytes("2")}, {"c", ToBytes("3")}}, fewEntries, "more than the limit"},
        {"entry size", {{"big", Bytes(1001, 'x'), ZIP_CM_STORE}}, smallEntries, "more than the limit of 1000"},
        {"total size", {{"a", kilo, ZIP_CM_STORE}, {"b", kilo, ZIP_CM_STORE}}, smallTotal, "in total"},
        {"ratio", {{"bomb", zeros, ZIP_CM_DEFLATE}}, {}, "compression ratio"},
    };
    for (const Case& c : cases) {
        Log::Reset();
        Bytes zip = MakeZip(c.entries);
        EXPECT_EQ(ZipReader::Open(zip, c.limits, "limits.zip"), nullptr) << c.what;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, c.warning)) << c.what;
    }
}

TEST_F(ZipReaderTest, RefusesDuplicateNames)
{
    // libzip will not add one name twice; forge the second one.
    Bytes zip = MakeZip({{"same", ToBytes("1")}, {"samf", ToBytes("2")}});
    fixture::ReplaceAll(zip, "samf", "same");
    EXPECT_EQ(ZipReader::Open(zip, {}, "dup.zip"), nullptr);
    // libzip may catch it before our own check does; either way the archive is named.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "ZipReader: archive 'dup.zip'"));
}

TEST_F(ZipReaderTest, RefusesEncryptionAndUnknownMethods)
{
    struct Case {
        const char* what;
        void (*patch)(Bytes&);
        const char* warning;
    } cases[] = {
        {"encrypted", [](Bytes& z) { fixture::PatchFlags(z, 0x0001); }, "encrypted"},
        {"bzip2", [](Bytes& z) { fixture::PatchMethod(z, ZIP_CM_BZIP2); }, "compression method"},
        {"unknown", [](Bytes& z) { fixture::PatchMethod(z, 99); }, "archive 'method.zip'"},
    };
    for (const Case& c : cases) {
        Log::Reset();
        Bytes zip = MakeZip({{"entry.txt", ToBytes("hello hello hello"), ZIP_CM_STORE}});
        // Patching comes after the archive is complete, so the data stays plainly stored and only
        // the header fields claim otherwise.
        c.patch(zip);
        EXPECT_EQ(ZipReader::Open(zip, {}, "method.zip"), nullptr) << c.what;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, c.warning)) << c.what;
    }
}

TEST_F(ZipReaderTest, BrokenBytesGiveAWarningNamingTheArchive)
{
    const Bytes good = MakeZip({{"a.txt", ToBytes("abc")}});
    // In turn: nothing, plain text, a first half that lost the directory at the end of the file,
    // and a copy without its first ten bytes, whose directory survives but whose offsets all point
    // ten bytes too far.
    const std::vector<Bytes> broken = {
        {}, ToBytes("not a zip at all"), Bytes(good.begin(), good.begin() + long(good.size() / 2)),
        Bytes(good.begin() + 10, good.end()),
    };
    for (const Bytes& b : broken) {
        Log::Reset();
        EXPECT_EQ(ZipReader::Open(b, {}, "broken.zip"), nullptr);
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "ZipReader: archive 'broken.zip'"));
    }
}

TEST_F(ZipReaderTest, DamagedDataFailsTheCrcCheckOnRead)
{
    // Stored, not deflated, so the text stands in the archive as it is and can be found and
    // changed.
    Bytes zip = MakeZip({{"data.txt", ToBytes("payload-payload"), ZIP_CM_STORE}});
    fixture::ReplaceAll(zip, "payload-payload", "payload-paYload");
    auto reader = ZipReader::Open(zip, {}, "crc.zip");
    // Opening succeeds because the directory is intact; the changed letter shows only when Read
    // compares the data with its CRC.
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Read("data.txt"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "damaged entry 'data.txt'"));
}

} // namespace
